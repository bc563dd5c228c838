/*
 * Looks up and replaces callers' last call times in a small text record that several nodes share.
 * Both entry points pass the name through Kept, as Parse does with each name it reads, so like is
 * compared with like. RecordLastCall builds the new record inside ChangeRecordFile's callback,
 * from the bytes read under the lock; built from an earlier read, it could undo another node's
 * change.
 */
#include "terminal/library/last_calls.h"

#include <charconv>
#include <vector>

#include "common/ascii_text.h"
#include "terminal/library/locked_record.h"

namespace quibe::terminal {

namespace {

struct Line {
  std::int64_t when = 0;
  std::string name;
};

// The name as it is kept: control bytes left out (they would break the line), cut to the
// longest kept.
std::string Kept(std::string_view name) {
  std::string kept;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) kept += c;
  }
  // Cut before trimming: a cut at 64 bytes can leave a space at the end.
  if (kept.size() > LongestRecordedName) kept.resize(LongestRecordedName);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept;
}

std::vector<Line> Parse(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty() && lines.size() < MostLastCallers) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view text = bytes.substr(0, end);
    // A last line without an LF has end at bytes.size(), so end + 1 would pass the end.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    Line line;
    const auto [after, status] = std::from_chars(text.data(), text.data() + text.size(), line.when);
    // In "1700000000 Ann Lee" after stops at the first space, and the name is all that follows it.
    // A line of another form is skipped, and so is gone once the record is rewritten.
    if (status != std::errc() || after == text.data() + text.size() || *after != ' ') continue;
    line.name = Kept(text.substr(static_cast<std::size_t>(after - text.data()) + 1));
    if (!line.name.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::optional<std::int64_t> ReadLastCall(const std::string& systemDirectory,
                                         std::string_view name) {
  const std::string kept = Kept(name);
  if (kept.empty()) return std::nullopt;
  for (const Line& line :
       Parse(ReadRecordFile(systemDirectory + "/" + LastCallsFile, LongestLastCalls))) {
    if (common::SameIgnoringCase(line.name, kept)) return line.when;
  }
  return std::nullopt;
}

bool RecordLastCall(const std::string& systemDirectory, std::string_view name, std::int64_t when,
                    std::string& error) {
  const std::string kept = Kept(name);
  if (kept.empty()) return true;  // a caller without a name keeps none
  return ChangeRecordFile(
      systemDirectory + "/" + LastCallsFile, systemDirectory + "/" + LastCallsLock,
      LongestLastCalls,
      [&](std::string_view old) {
        // The new line goes first, so where Parse stops at MostLastCallers, the callers recorded
        // longest ago fall away.
        std::string bytes = std::to_string(when) + " " + kept + "\n";
        for (const Line& line : Parse(old)) {
          if (!common::SameIgnoringCase(line.name, kept)) {
            bytes += std::to_string(line.when) + " " + line.name + "\n";
          }
        }
        return bytes;
      },
      error);
}

}  // namespace quibe::terminal
