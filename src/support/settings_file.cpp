#include "support/settings_file.h"

#include <cstdio>
#include <cstring>

#include "support/fixed_text.h"
#include "support/text_scan.h"

namespace quibe {
namespace {

// A line is read in pieces of at most 254 characters, the line end counting as one; the rest
// of a longer line comes as a line of its own.
constexpr int LinePieceSize = 255;
// The work buffer of ReadInt and ReadBool: 79 characters and the terminator.
constexpr std::size_t WorkSize = 80;

// Only a line that starts with "[" in column 1 and holds a "]" after it ends a section.
bool IsSectionLine(const char* line) {
  return line[0] == '[' && std::strchr(line + 1, ']') != nullptr;
}

// Reads lines until one starts, from its first character, with "[section]". Section names
// compare without regard to letter case, as the host's counted comparison does.
bool FindSection(std::FILE* file, const char* section) {
  char head[82];  // "[", a name of at most 79 characters, "]"; a longer name is cut
  char name[80];
  CopyText(name, section);
  FormatText(head, sizeof head, "[%s]", name);
  std::size_t headLength = std::strlen(head);
  char line[LinePieceSize];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (SameStartIgnoringCase(line, head, headLength)) return true;
  }
  return false;
}

// If line is a line of key, the start of its value (trailing white space still on it);
// otherwise nullptr. Key names compare without regard to letter case.
const char* ValueOfKeyLine(const char* line, const char* key) {
  const char* next = SkipWhiteSpace(line);
  std::size_t keyLength = std::strlen(key);
  if (!SameStartIgnoringCase(next, key, keyLength)) return nullptr;
  // A carriage return counts as white space, so a CR LF line end reads like LF alone.
  next = SkipWhiteSpace(next + keyLength);
  if (*next == '\0') return next;    // the key alone on its line: the empty value
  if (*next != '=') return nullptr;  // a longer key that starts with this one
  return SkipWhiteSpace(next + 1);
}

// Finds the first line of key in section (or before any section when section is null) and
// keeps its value, trailing white space removed, in settings.value.
bool Lookup(Host& host, SettingsFile& settings, const char* path, const char* section,
            const char* key) {
  std::FILE* file = host.OpenFile(path, "r");
  if (file == nullptr) return false;
  bool found = false;
  if (section == nullptr || FindSection(file, section)) {
    char line[LinePieceSize];
    while (std::fgets(line, sizeof line, file) != nullptr && !IsSectionLine(line)) {
      const char* value = ValueOfKeyLine(line, key);
      if (value == nullptr) continue;
      std::size_t length = std::strlen(value);
      while (length > 0 && IsWhiteSpace(value[length - 1])) --length;
      std::memcpy(settings.value, value, length);  // a piece always fits the value buffer
      settings.value[length] = '\0';
      found = true;
      break;
    }
  }
  std::fclose(file);
  return found;
}

// Copies at most size - 1 characters of text into result; a longer value is cut to fit.
void CopyCut(char* result, std::size_t size, const char* text) {
  std::size_t length = ::strnlen(text, size - 1);
  std::memcpy(result, text, length);
  result[length] = '\0';
}

}  // namespace

std::int16_t ReadString(Host& host, SettingsFile& settings, const char* path, const char* section,
                        const char* key, char* result, std::size_t resultSize,
                        const char* defaultValue) {
  if (resultSize == 0) return -1;
  CopyCut(result, resultSize, defaultValue);
  if (!Lookup(host, settings, path, section, key)) return -1;
  CopyCut(result, resultSize, settings.value);
  return 0;
}

std::int16_t ReadInt(Host& host, SettingsFile& settings, const char* path, const char* section,
                     const char* key, std::int16_t& result, std::int16_t defaultValue) {
  result = defaultValue;
  char work[WorkSize];
  if (ReadString(host, settings, path, section, key, work, "") == -1) return -1;
  // No leading number (an empty value included) gives 0; a number beyond 16 bits saturates.
  result = LeadingNumber(work);
  return 0;
}

std::int16_t ReadBool(Host& host, SettingsFile& settings, const char* path, const char* section,
                      const char* key, std::uint8_t& result, std::uint8_t defaultValue) {
  result = defaultValue;
  char work[WorkSize];
  if (ReadString(host, settings, path, section, key, work, "") == -1) return -1;
  // Only the start of the value counts, and True and False ignore letter case, so Truest
  // and 10 are true and 0x is false.
  if (SameStartIgnoringCase(work, "True", 4) || work[0] == '1') {
    result = 1;
    return 0;
  }
  if (SameStartIgnoringCase(work, "False", 5) || work[0] == '0') {
    result = 0;
    return 0;
  }
  return -1;
}

}  // namespace quibe
