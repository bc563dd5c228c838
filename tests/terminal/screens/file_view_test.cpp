// A file's text as the view shows it: UTF-8 read as such, code page 437 kept, and nothing of
// the file's own escape sequences or control bytes left for the caller's terminal.
#include "terminal/screens/file_view.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quibe::terminal
