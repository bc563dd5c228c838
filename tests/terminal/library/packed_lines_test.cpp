// Description lines kept in one block, or seen where they lie in a listing's bytes, read back
// as they were put in (or as the listing's reader reads them): their number, each line, and
// empty lines among them.
#include "terminal/library/packed_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/files_listing.h"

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

TEST(PackedLines, LinesSeenInAListingReadBackAsItsReaderReadsThem) {
  const struct {
    std::string listing;  // one file, and the entry after it
    bool seen;            // its lines are seen in the listing, not copied
  } cases[] = {
      {"DOOM.ZIP  Doom shareware\r\nNEXT.ZIP x\r\n", true},
      {"DOOM.ZIP  Doom shareware   \r\nNEXT.ZIP x\r\n", true},  // blanks at its end
      {"DOOM.ZIP  Doom\r\n           | second line\r\nNEXT.ZIP x\r\n", true},
      {"DOOM.ZIP  Doom\n  + two\n\n     \r\n   |\n\t| four\nNEXT.ZIP x\n", false},  // a tab
      {"DOOM.ZIP  Doom\n  + two\n\n     \r\n   |\n   | four\nNEXT.ZIP x\n", true},
      {"DOOM.ZIP\r\n   | only a continuation\r\n  two\r\nNEXT.ZIP x\r\n", true},
      {"DOOM.ZIP\r\n   |\r\nNEXT.ZIP x\r\n", true},                 // one empty line
      {"DOOM.ZIP  Doom\r\n   | caf\x82\r\nNEXT.ZIP x\r\n", false},  // code page 437
      {"DOOM.ZIP  Doom\r\n   | a\x01b\r\nNEXT.ZIP x\r\n", false},   // a control byte dropped
      {"DOOM.ZIP  Doom\r\n   | two \r \r\nNEXT.ZIP x\r\n", false},  // a CR inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.listing));
    auto buffer = std::make_shared<const std::string>(c.listing);
    ListingReader reader(*buffer);
    ListingLines lines;
    ASSERT_TRUE(reader.NextLines(lines));
    const std::vector<std::string> expected(lines.description.begin(), lines.description.end());
    PackedLines seen;
    EXPECT_EQ(PackedLines::SeenIn(buffer, lines.description, seen), c.seen);
    if (!c.seen) {
      EXPECT_TRUE(seen.empty()) << "left as it was";
      continue;
    }
    const PackedLines copy = seen;
    buffer.reset();  // the lines are its last owners now
    for (const PackedLines* packed : {static_cast<const PackedLines*>(&seen), &copy}) {
      EXPECT_EQ(Read(*packed), expected);
      EXPECT_EQ(packed->size(), expected.size());
      EXPECT_FALSE(packed->empty());
      EXPECT_EQ(packed->front(), expected.front());
      EXPECT_EQ(*packed, PackedLines(expected));
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*packed)[i], expected[i]);
    }
  }
}

TEST(PackedLines, LinesNotInTheBufferAreNotSeenThere) {
  const auto buffer = std::make_shared<const std::string>("DOOM.ZIP  Doom shareware\r\n");
  const std::string elsewhere = "Doom shareware";
  const std::string_view inside = std::string_view(*buffer).substr(10, 14);
  PackedLines seen;
  EXPECT_FALSE(PackedLines::SeenIn(buffer, {elsewhere}, seen));
  EXPECT_FALSE(PackedLines::SeenIn(buffer, {}, seen));
  EXPECT_FALSE(PackedLines::SeenIn(nullptr, {inside}, seen));
  EXPECT_FALSE(PackedLines::SeenIn(buffer, {inside, inside.substr(0, 4)}, seen));  // not so
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(PackedLines::SeenIn(buffer, {inside}, seen));
  EXPECT_EQ(Read(seen), std::vector<std::string>{elsewhere});
}

TEST(PackedLines, ALineEndInsideALineCutsIt) {
  const PackedLines packed({"one\ntwo", "three"});
  EXPECT_EQ(Read(packed), (std::vector<std::string>{"one", "three"}));
}

}  // namespace
}  // namespace quibe::terminal
