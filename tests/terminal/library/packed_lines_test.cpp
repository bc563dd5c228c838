// Description lines kept in one block read back as they were put in: their number, each
// line, and empty lines among them.
#include "terminal/library/packed_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {
namespace {

std::vector<std::string> Read(const PackedLines& lines) {
  std::vector<std::string> read;
  for (const std::string_view line : lines) read.emplace_back(line);
  return read;
}

TEST(PackedLines, LinesReadBackAsTheyWerePutIn) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"Doom shareware"},
      {""},  // one empty line is a line
      {"", ""},
      {"first", "", "third"},
      {"A line longer than a short string holds, well over fifteen bytes", "second", "x"},
      {"\xc4\xb3 code page 437 bytes \xfe", "| a mark kept as it is"},
  };
  for (const std::vector<std::string>& lines : cases) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    const PackedLines packed(lines);
    EXPECT_EQ(Read(packed), lines);
    EXPECT_EQ(packed.size(), lines.size());
    EXPECT_EQ(packed.empty(), lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(packed[i], lines[i]) << i;
    if (!lines.empty()) {
      EXPECT_EQ(packed.front(), lines.front());
    }
    // Put in one at a time, the same lines.
    PackedLines added;
    for (const std::string& line : lines) added.push_back(line);
    EXPECT_EQ(added, packed);
    const std::vector<std::string_view> views(packed.begin(), packed.end());
    EXPECT_EQ(PackedLines(views), packed);
  }
}

TEST(PackedLines, ALineSeenInABufferIsOneLineAndKeepsTheBuffer) {
  const struct {
    std::size_t from, length;
  } cases[] = {{6, 14}, {6, 0}, {0, 5}, {21, 0}};  // a line, an empty one, the first, at the end
  for (const auto& c : cases) {
    auto buffer = std::make_shared<const std::string>("NAME  Doom shareware\r\n");
    const std::string expected = buffer->substr(c.from, c.length);
    const PackedLines seen =
        PackedLines::View(buffer, std::string_view(*buffer).substr(c.from, c.length));
    buffer.reset();  // the lines are its last owner now
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(Read(seen), std::vector<std::string>{expected});
    EXPECT_EQ(seen.front(), expected);
    EXPECT_EQ(seen, PackedLines({expected}));
    const PackedLines copy = seen;
    EXPECT_EQ(Read(copy), std::vector<std::string>{expected});
  }
}

TEST(PackedLines, ALineEndInsideALineCutsIt) {
  const PackedLines packed({"one\ntwo", "three"});
  EXPECT_EQ(Read(packed), (std::vector<std::string>{"one", "three"}));
}

}  // namespace
}  // namespace quibe::terminal
