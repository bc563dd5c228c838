#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quibe::terminal {

// How often each file has been downloaded, kept by the host beside the board's files (the
// sysop's FILES.BBS is never rewritten for it): QUIBE.DLC in the system directory, a line a
// file, "<area> <count> <name>", changed as locked_record.h says under QUIBE.DLC.LCK.
inline constexpr const char* DownloadCountsFile = "QUIBE.DLC";
inline constexpr const char* DownloadCountsLock = "QUIBE.DLC.LCK";
// What of the record is read; the rest is passed over.
inline constexpr std::size_t LongestDownloadCounts = 8u << 20;
inline constexpr std::size_t MostCountedFiles = 200000;

// By area and name, the name in capitals (names are matched without regard to case).
using DownloadCounts = std::map<std::pair<int, std::string>, std::uint64_t>;

DownloadCounts ReadDownloadCounts(const std::string& systemDirectory);
std::uint64_t CountOf(const DownloadCounts& counts, int area, std::string_view name);

// One more download of the file; false with error set when the record could not be changed.
bool CountDownload(const std::string& systemDirectory, int area, std::string_view name,
                   std::string& error);

}  // namespace quibe::terminal
