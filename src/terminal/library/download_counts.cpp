/*
 * Keeps the download counts as text lines, read and written through one map keyed by area and
 * capitalised name. Counting parses the old bytes, adds one and hands the whole map back as new
 * bytes in key order, so a line that Parse skips is gone after the next count.
 */
#include "terminal/library/download_counts.h"

#include <charconv>

#include "common/ascii_text.h"
#include "terminal/library/locked_record.h"

namespace quibe::terminal {

namespace {

// From "12 345 NAME" this takes 12 and leaves "345 NAME". A sign, an overflow or a missing blank
// after the digits gives false with text untouched.
bool Number(std::string_view& text, std::uint64_t& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

// A name as a listing may hold it: no blank, no control byte.
bool Countable(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

DownloadCounts Parse(std::string_view bytes) {
  DownloadCounts counts;
  while (!bytes.empty() && counts.size() < MostCountedFiles) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    std::uint64_t area = 0, count = 0;
    // The order matters: each Number call cuts its field off, so what is left for Countable is the
    // name. The area's range is checked before it is narrowed to int.
    if (!Number(line, area) || !Number(line, count) || area > 65535 || !Countable(line)) continue;
    // Lines for the same file add up: "1 2 a.zip" and "1 3 A.ZIP" give 5.
    counts[{static_cast<int>(area), common::UpperAscii(line)}] += count;
  }
  return counts;
}

}  // namespace

DownloadCounts ReadDownloadCounts(const std::string& systemDirectory) {
  return Parse(ReadRecordFile(systemDirectory + "/" + DownloadCountsFile, LongestDownloadCounts));
}

std::uint64_t CountOf(const DownloadCounts& counts, int area, std::string_view name) {
  const auto found = counts.find({area, common::UpperAscii(name)});
  return found != counts.end() ? found->second : 0;
}

bool CountDownload(const std::string& systemDirectory, int area, std::string_view name,
                   std::string& error) {
  if (!Countable(name)) return true;  // no listing names it so: nothing to count it by
  return ChangeRecordFile(
      systemDirectory + "/" + DownloadCountsFile, systemDirectory + "/" + DownloadCountsLock,
      LongestDownloadCounts,
      [&](std::string_view old) {
        DownloadCounts counts = Parse(old);
        ++counts[{area, common::UpperAscii(name)}];
        std::string bytes;
        for (const auto& [key, count] : counts) {
          bytes +=
              std::to_string(key.first) + " " + std::to_string(count) + " " + key.second + "\n";
        }
        return bytes;
      },
      error);
}

}  // namespace quibe::terminal
