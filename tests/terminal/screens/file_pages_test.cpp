// A text file paged from disk: the pages and their rows as SplitScreenRows cuts the text.
#include "terminal/screens/file_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::TempDir;
using testing::WriteBytes;

struct Paged {
  std::size_t pages;
  std::vector<std::vector<std::string>> rows;
};

// Rows is also asked for one page past the last, so rows holds pages + 1 entries and a test can
// check what lies beyond the end. The file has to stay open until the last Rows call, and it is
// closed here by the caller.
Paged Page(const std::string& bytes) {
  TempDir dir;
  WriteBytes(dir.path + "/HELP", bytes);
  std::FILE* file = std::fopen((dir.path + "/HELP").c_str(), "rb");
  EXPECT_NE(file, nullptr);
  FilePages pages(file);
  Paged paged{pages.Pages(), {}};
  for (std::size_t page = 0; page <= paged.pages; ++page) paged.rows.push_back(pages.Rows(page));
  std::fclose(file);
  return paged;
}

TEST(FilePages, PagesFromDiskMatchTheRowsOfTheWholeText) {
  std::string text;
  for (int line = 0; line < 50; ++line) text += "line " + std::to_string(line) + "\r\n";
  text += std::string(100, 'w') + "\n";  // one line of two rows across the page's end
  const Paged paged = Page(text);
  const std::vector<std::string> all = SplitScreenRows(text);
  ASSERT_EQ(paged.pages, 3u);
  for (std::size_t page = 0; page < 3; ++page) {
    // The text makes 52 rows, 50 short lines and two from the long one, so the third page is not
    // full: min stops its end at all.end(), which (page + 1) * PageRows would overrun.
    const auto first = all.begin() + static_cast<std::ptrdiff_t>(page * PageRows);
    const auto last =
        all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), (page + 1) * PageRows));
    EXPECT_EQ(paged.rows[page], std::vector<std::string>(first, last)) << "page " << page;
  }
  EXPECT_TRUE(paged.rows[3].empty()) << "no page past the last";
}

// The line feed before Ctrl-Z closes its row without opening another, so one row is left. An empty
// file still counts as one page, though that page has no rows.
TEST(FilePages, CtrlZEndsTheTextAndAnEmptyFileIsOneEmptyPage) {
  const Paged ended = Page("shown\n\x1a hidden\nhidden too\n");
  EXPECT_EQ(ended.pages, 1u);
  EXPECT_EQ(ended.rows[0], (std::vector<std::string>{"shown"}));
  const Paged empty = Page("");
  EXPECT_EQ(empty.pages, 1u);
  EXPECT_TRUE(empty.rows[0].empty());
}

TEST(FilePages, ALineLongerThanAPieceIsRowsAllTheSame) {
  const Paged paged = Page(std::string(70000, 'x'));
  // 70000 characters at 79 a row: the piece of 65536 ends a row early.
  const std::size_t rows = (65536 + 78) / 79 + (70000 - 65536 + 78) / 79;
  // The first 65536 characters fill 829 rows and leave 45 for one more, 830 in all; the other 4464
  // make 57. The 887 rows are then rounded up to whole pages.
  EXPECT_EQ(paged.pages, (rows + PageRows - 1) / PageRows);
  EXPECT_EQ(paged.rows[0].front(), std::string(79, 'x'));
}

}  // namespace

}  // namespace quibe::terminal
