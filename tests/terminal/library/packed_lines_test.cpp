// Description lines kept in one block, or seen where they lie in a listing's bytes, read back
// as they were put in (or as the listing's reader reads them): their number, each line, and
// empty lines among them.
#include "terminal/library/packed_lines.h"

#include <gtest/gtest.h>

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

TEST(PackedLines, ALineEndInsideALineCutsIt) {
  const PackedLines packed({"one\ntwo", "three"});
  EXPECT_EQ(Read(packed), (std::vector<std::string>{"one", "three"}));
}

}  // namespace
}  // namespace quibe::terminal
