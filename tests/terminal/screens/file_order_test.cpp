// The orders of a file list: headers only in the listing's own, names without regard to
// case, newest and largest first, offline files last, ties as the listing has them.
#include "terminal/screens/file_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screens/file_rows.h"

namespace quibe::terminal {
namespace {

// The path is built from entry.text because name has been moved from by then and no longer holds
// the file's name.
FileListItem File(std::string name, std::uint64_t size, std::int64_t modified) {
  FileListItem item;
  item.entry.text = std::move(name);
  item.entry.SetPath("/area/" + item.entry.text);
  item.entry.size = size;
  item.entry.modified = modified;
  item.entry.factsKnown = true;  // the disk is not looked at
  return item;
}

FileListItem Header(std::string text) {
  FileListItem item;
  item.entry.header = true;
  item.entry.text = std::move(text);
  return item;
}

// No path is set here, and that is what sets this row apart from one made by File. Its size and
// date stay at their defaults.
FileListItem Offline(std::string name) {
  FileListItem item;
  item.entry.text = std::move(name);
  item.entry.factsKnown = true;
  return item;
}

// ArrangeRows hands back indexes into the rows rather than the rows themselves, so each name is
// looked up here. A space follows every name, the last one too, which is why the expected strings
// end in a space.
std::string Names(const ListRows& items, const std::vector<std::size_t>& rows) {
  std::string names;
  for (const std::size_t row : rows) names += std::string(items.Text(row)) + " ";
  return names;
}

TEST(FileOrder, EachOrderOfOneListing) {
  std::vector<FileListItem> items = {Header("-- Tools --"),   File("c.arc", 200, 2000),
                                     File("GONE.ZIP", 0, 0),  File("a.txt", 100, 3000),
                                     Header("-- More --"),    File("B.ZIP", 300, 1000),
                                     File("D.ZIP", 200, 2000)};
  // Row 2 was built with a path, which would make it an ordinary file of size 0, so it is replaced
  // in place and keeps its position in the listing.
  items[2] = Offline("GONE.ZIP");
  ListRows rows;
  for (const FileListItem& item : items) rows.push_back(item.entry, item.area);
  const struct {
    FileOrder order;
    const char* names;
  } cases[] = {
      {FileOrder::Listing, "-- Tools -- c.arc GONE.ZIP a.txt -- More -- B.ZIP D.ZIP "},
      {FileOrder::Name, "a.txt B.ZIP c.arc D.ZIP GONE.ZIP "},
      {FileOrder::Date, "a.txt c.arc D.ZIP B.ZIP GONE.ZIP "},  // c.arc and D.ZIP tie
      {FileOrder::Size, "B.ZIP c.arc D.ZIP a.txt GONE.ZIP "},
  };
  // By size, B.ZIP (300) comes first, then c.arc and D.ZIP (200 each) in the order of their rows 1
  // and 6, then a.txt (100), and the offline file last.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    EXPECT_EQ(Names(rows, ArrangeRows(rows, c.order)), c.names);
  }
}

// Three steps reach the three sorted orders and the fourth returns to the listing's own, whose
// text is empty, so the joined string ends in two bars.
TEST(FileOrder, TheKeyGoesThroughEveryOrderAndBack) {
  FileOrder order = FileOrder::Listing;
  std::string texts;
  for (int i = 0; i < 4; ++i) {
    order = NextOrder(order);
    texts += std::string(OrderText(order)) + "|";
  }
  EXPECT_EQ(texts, "by name|newest first|largest first||");
  EXPECT_EQ(order, FileOrder::Listing);
}

}  // namespace
}  // namespace quibe::terminal
