// The screen after a transfer, whose names are what the caller's program sent.
#include "terminal/transfers/transfer_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quibe::terminal {

namespace {

// A row as the caller sees it: its colour codes taken out.
std::string Visible(const std::string& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Drops everything from ESC through the next 'm'; the loop's own ++i then steps past that 'm'.
    // An ESC let through from a file's name would swallow the text after it too, so the comparison
    // of whole rows would fail.
    if (row[i] == '\x1b') {
      while (i < row.size() && row[i] != 'm') ++i;
      continue;
    }
    text += row[i];
  }
  return text;
}

TEST(TransferResult, LongRowsGoOnOverTheNextAndControlBytesAreShownAsMarks) {
  // 64 characters of name, two spaces and 50 of message make 116, so the row breaks at 79 and
  // leaves 37 for the next.
  const std::string longName(64, 'N');
  const std::vector<TransferLine> files = {
      {longName, false, "refused: its name cannot begin with that character"},
      {"ESC\x1b[2JAPE\x07.TXT", false, "refused: its name holds control characters"},
      {"SHORT.TXT", true, "5 bytes, thank you"},
  };
  const std::vector<std::string> rows = TransferResultRows("Upload to Uploads", files);
  std::vector<std::string> visible;
  for (const std::string& row : rows) {
    visible.push_back(Visible(row));
    EXPECT_LE(visible.back().size(), 79u) << visible.back();
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed.
    for (const char c : visible.back()) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
  const std::vector<std::string> expected = {
      "Upload to Uploads",
      "",
      (longName + "  refused: its name cannot begin with that character").substr(0, 79),
      (longName + "  refused: its name cannot begin with that character").substr(79),
      "ESC?[2JAPE?.TXT  refused: its name holds control characters",
      "SHORT.TXT  5 bytes, thank you",
  };
  EXPECT_EQ(visible, expected);
}

}  // namespace

}  // namespace quibe::terminal
