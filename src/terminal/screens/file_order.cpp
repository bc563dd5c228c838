/*
 * Steps through the orders a list can be shown in, puts them into words, and works out which rows
 * to show. ArrangeRows hands back item numbers and leaves the items in place, so a number means
 * the same file in each order.
 */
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

std::vector<std::size_t> ArrangeRows(ListRows& items, FileOrder order,
                                     std::optional<std::int64_t> newSince) {
  std::vector<std::size_t> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With newSince set, IsNew alone decides. Without it, headers stay only in the listing order,
    // as a sort would part them from their files.
    if (newSince ? IsNew(items, i, *newSince) : order == FileOrder::Listing || !items.Header(i)) {
      rows.push_back(i);
    }
  }
  if (order == FileOrder::Listing) return rows;
  if (order != FileOrder::Name) {
    for (const std::size_t i : rows) items.KnowFacts(i);
  }
  std::vector<std::string> names;
  if (order == FileOrder::Name) {
    names.resize(items.size());
    // Indexed by item number, not by position in rows, because the comparison below is given item
    // numbers.
    for (const std::size_t i : rows) names[i] = common::UpperAscii(items.Text(i));
  }
  // Before: a is shown above b.
  const auto before = [&](std::size_t a, std::size_t b) {
    // Files off the disk go last in each sorted order: with only b offline this gives true, and a
    // comes first.
    if (items.Offline(a) != items.Offline(b)) return items.Offline(b);
    switch (order) {
      case FileOrder::Name:
        return names[a] < names[b];
      case FileOrder::Date:
        return items.Modified(a) > items.Modified(b);
      case FileOrder::Size:
        return items.Size(a) > items.Size(b);
      case FileOrder::Listing:
        break;
    }
    return false;
  };
  // Stable, so equal files keep their listing order: sizes 500, 900, 500 for items 0, 1, 2 give 1,
  // 0, 2.
  std::stable_sort(rows.begin(), rows.end(), before);
  return rows;
}

}  // namespace quibe::terminal
