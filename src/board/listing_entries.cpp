#include "board/listing_entries.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "common/ascii_text.h"
#include "common/listing_names.h"

namespace quibe::board {

namespace {

constexpr std::size_t LongestName = 255;  // what the listing's reader keeps of a name

struct ListedEntry {
  std::string name;
  std::string lines;  // its lines as they are, each ending in CR LF
};

// A listing's file entries: a line that begins with a name's character and the lines that
// begin with a blank after it; header lines and what follows a DOS end-of-file mark dropped.
std::vector<ListedEntry> Entries(std::string_view listing) {
  listing = listing.substr(0, std::min(listing.find('\x1a'), listing.size()));
  std::vector<ListedEntry> entries;
  bool inEntry = false;
  while (!listing.empty()) {
    const std::size_t end = std::min(listing.find('\n'), listing.size());
    std::string_view line = listing.substr(0, end);
    listing.remove_prefix(std::min(end + 1, listing.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto first = static_cast<unsigned char>(line.front());
    if (first == ' ' || first == '\t') {
      if (inEntry) entries.back().lines.append(line).append("\r\n");
      continue;
    }
    inEntry = common::BeginsFileName(first);
    if (!inEntry) continue;
    const std::string_view name = line.substr(0, std::min(line.find_first_of(" \t"), line.size()));
    entries.push_back({std::string(name), std::string(line) + "\r\n"});
  }
  return entries;
}

}  // namespace

bool PlainListedName(std::string_view name) {
  if (name.empty() || name.size() > LongestName || name == "." || name == "..") return false;
  if (!common::BeginsFileName(static_cast<unsigned char>(name.front()))) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string WithEarlierUploads(const std::string& listing, std::string_view earlier,
                               const std::string& folder, std::size_t& kept) {
  kept = 0;
  std::set<std::string> named;
  for (const ListedEntry& entry : Entries(listing)) named.insert(common::LowerAscii(entry.name));
  std::string merged = listing;
  for (const ListedEntry& entry : Entries(earlier)) {
    if (!PlainListedName(entry.name) || !named.insert(common::LowerAscii(entry.name)).second) {
      continue;
    }
    std::error_code code;
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / entry.name, code)) {
      continue;
    }
    merged += entry.lines;
    ++kept;
  }
  return merged;
}

}  // namespace quibe::board
