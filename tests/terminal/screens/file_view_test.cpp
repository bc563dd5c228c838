// A file's text as the view shows it: UTF-8 read as such, code page 437 kept, and nothing of
// the file's own escape sequences or control bytes left for the caller's terminal.
#include "terminal/screens/file_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

TEST(FileView, ScreenTextIsCodePage437WithoutTheFilesControls) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain\ttext\n", "plain\ttext\n"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x96\x91\n",
       "Gr\x81\xe1"
       "e \xb0\n"},                                        // UTF-8 to CP437
      {"\xe2\x82\xac euro", "? euro"},                     // none in CP437
      {"\xb0\xb1\xb2 art \x81", "\xb0\xb1\xb2 art \x81"},  // CP437 as it is
      {"\x1b[2J\x1b[1;31mred\x1b[0m\x1b]0;title\x07", "red0;title"},
      {"bell\x07 back\x08 del\x7f cr\r\n", "bell back del? cr\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ScreenText(c.bytes), c.shown);
  }
}

// A text file is shown up to the view's limit and says where it was cut; one of the limit's
// size exactly is shown whole.
TEST(FileView, ATextFileIsShownUpToTheLimit) {
  testing::TempDir dir;
  constexpr std::size_t Limit = 100000;
  const struct {
    std::size_t size;
    bool cut;
  } cases[] = {{Limit, false}, {Limit + 1, true}, {3 * Limit, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string text;
    for (int line = 0; text.size() < c.size; ++line) text += "line " + std::to_string(line) + "\n";
    text.resize(c.size);
    testing::WriteBytes(dir.path + "/NOTES.TXT", text);
    FileListItem item;
    item.entry.text = "NOTES.TXT";
    item.entry.SetPath(dir.path + "/NOTES.TXT");
    FileViewLimits limits;
    limits.textBytes = Limit;
    const std::vector<std::string> rows = FileViewRows(item, limits);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().find("Only the first 97 KiB of the file is shown.") != std::string::npos,
              c.cut);
    // Its lines one a row after the title and a blank, the cut one last, nothing after it.
    const std::string kept = text.substr(0, std::min(c.size, Limit));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < kept.size();) {
      const std::size_t end = std::min(kept.find('\n', at), kept.size());
      lines.push_back(kept.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(rows.size(), 2 + lines.size() + (c.cut ? 1 : 0));
    const std::string& lastRow = rows[1 + lines.size()];
    EXPECT_TRUE(lastRow.ends_with(lines.back())) << lastRow << " / " << lines.back();
  }
}

}  // namespace
}  // namespace quibe::terminal
