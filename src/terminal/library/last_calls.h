#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quibe::terminal {

// Quibe's own record of each named caller's last call, for callers whose drop file gives
// none: QUIBE.NEW in the system directory, a line a caller, "<seconds since 1970> <name>".
// Every node changes it under a write lock (fcntl) on QUIBE.NEW.LCK beside it and replaces
// it whole, a new file renamed over it, so a reader never meets half of one; it is never
// opened through a link.
inline constexpr const char* LastCallsFile = "QUIBE.NEW";
inline constexpr const char* LastCallsLock = "QUIBE.NEW.LCK";
// What of the record is read: a board's is a line per caller; the rest is passed over.
inline constexpr std::size_t LongestLastCalls = 4u << 20;
inline constexpr std::size_t MostLastCallers = 100000;
// The most of a name that is kept; names are matched without regard to case.
inline constexpr std::size_t LongestRecordedName = 64;

// The caller's last call as the record has it; none for a caller it lacks, an empty name,
// or a record that cannot be read.
std::optional<std::int64_t> ReadLastCall(const std::string& systemDirectory, std::string_view name);

// Sets the caller's last call to when, the other callers' lines kept. False with error set
// when the lock was not had within a few seconds, or the record could not be written (it is
// then as it was).
bool RecordLastCall(const std::string& systemDirectory, std::string_view name, std::int64_t when,
                    std::string& error);

}  // namespace quibe::terminal
