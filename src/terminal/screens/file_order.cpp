#include "terminal/screens/file_order.h"

#include <algorithm>

#include "common/ascii_text.h"

namespace quibe::terminal {

FileOrder NextOrder(FileOrder order) {
  switch (order) {
    case FileOrder::Listing:
      return FileOrder::Name;
    case FileOrder::Name:
      return FileOrder::Date;
    case FileOrder::Date:
      return FileOrder::Size;
    case FileOrder::Size:
      break;
  }
  return FileOrder::Listing;
}

std::string_view OrderText(FileOrder order) {
  switch (order) {
    case FileOrder::Listing:
      break;
    case FileOrder::Name:
      return "by name";
    case FileOrder::Date:
      return "newest first";
    case FileOrder::Size:
      return "largest first";
  }
  return "";
}

bool IsNew(AreaEntry& entry, std::int64_t newSince) {
  KnowFacts(entry);
  return !entry.header && !entry.Offline() && entry.modified >= newSince;
}

std::vector<std::size_t> ArrangeRows(std::vector<FileListItem>& items, FileOrder order,
                                     std::optional<std::int64_t> newSince) {
  std::vector<std::size_t> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (newSince ? IsNew(items[i].entry, *newSince)
                 : order == FileOrder::Listing || !items[i].entry.header) {
      rows.push_back(i);
    }
  }
  if (order == FileOrder::Listing) return rows;
  if (order != FileOrder::Name) {
    for (const std::size_t i : rows) KnowFacts(items[i].entry);
  }
  std::vector<std::string> names;
  if (order == FileOrder::Name) {
    names.resize(items.size());
    for (const std::size_t i : rows) names[i] = common::UpperAscii(items[i].entry.text);
  }
  // Before: a is shown above b.
  const auto before = [&](std::size_t a, std::size_t b) {
    const AreaEntry& x = items[a].entry;
    const AreaEntry& y = items[b].entry;
    if (x.Offline() != y.Offline()) return y.Offline();
    switch (order) {
      case FileOrder::Name:
        return names[a] < names[b];
      case FileOrder::Date:
        return x.modified > y.modified;
      case FileOrder::Size:
        return x.size > y.size;
      case FileOrder::Listing:
        break;
    }
    return false;
  };
  std::stable_sort(rows.begin(), rows.end(), before);
  return rows;
}

}  // namespace quibe::terminal
