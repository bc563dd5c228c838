#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

namespace quibe {

// Read access to an INI-style settings file. Every read opens the file, searches it from the
// top and closes it again. The state keeps the text of the last value found.
struct SettingsFile {
  char value[255];  // a line piece holds at most 254 characters, so every value fits
};

// Each read returns 0 when the key was found and its value taken, -1 otherwise; the default
// is stored into the result before the lookup, so it stays when the lookup fails. A null
// section finds only keys placed before the first section line.
std::int16_t ReadString(Host& host, SettingsFile& settings, const char* path,
                        const char* section, const char* key, char* result,
                        std::size_t resultSize, const char* defaultValue);
std::int16_t ReadInt(Host& host, SettingsFile& settings, const char* path, const char* section,
                     const char* key, std::int16_t& result, std::int16_t defaultValue);
std::int16_t ReadBool(Host& host, SettingsFile& settings, const char* path,
                      const char* section, const char* key, std::uint8_t& result,
                      std::uint8_t defaultValue);

// The fixed-buffer form: a value longer than the buffer is cut to fit.
template <std::size_t N>
std::int16_t ReadString(Host& host, SettingsFile& settings, const char* path,
                        const char* section, const char* key, char (&result)[N],
                        const char* defaultValue) {
  return ReadString(host, settings, path, section, key, result, N, defaultValue);
}

}  // namespace quibe
