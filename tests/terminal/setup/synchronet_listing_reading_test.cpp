// A listing made of Synchronet's file base, read back by the listing reader the areas use:
// what an uploader wrote into a description never becomes another file's entry or a header,
// and a keyword search finds each word of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/synchronet_listing.h"
#include "terminal/library/file_match.h"
#include "terminal/library/files_listing.h"

namespace quibe::terminal {

namespace {

using board::SynchronetBaseDirectory;
using board::SynchronetBaseFile;

TEST(SynchronetListingRead, EachFileOfTheBaseIsOneEntryWithItsDescriptionLines) {
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "line" + std::to_string(i) + "\r\n";
  // About 1090 characters on a single line, more than one description line takes, so the listing
  // has to wrap it.
  std::string longLine;
  for (int i = 0; i < 150; ++i) longLine += "word" + std::to_string(i) + " ";
  // FAKE.ZIP is the hostile entry: a line break inside its summary, a DOS end mark, and lines
  // shaped like a file entry, a header and an indented continuation.
  const SynchronetBaseDirectory directory{
      "t_one",
      SynchronetBaseDirectory::Base::Read,
      "",
      {
          {"DOOM.ZIP", "Bob", 1, "Doom \x01Hshareware", "Three episodes\r\n|piped\r\n+plus\r\n"},
          {"FAKE.ZIP", "", 1, "x\r\nEVIL.EXE a file line\x1a",
           "EVIL2.EXE another\r\n[Header]\r\n  \tindented nebulous clouds\r\n"},
          {"LONG.TXT", "", 1, longLine, eighty},
          {"CAF\x82.TXT", "", 1, "Caf\x82 \xb0\xb1 menu", ""},
      }};
  std::size_t refused = 0;
  const std::vector<ListingEntry> entries =
      ReadListing(board::SynchronetListing(directory, refused));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(refused, 0u);
  for (const ListingEntry& entry : entries) EXPECT_EQ(entry.kind, ListingEntry::Kind::File);
  EXPECT_EQ(entries[0].text, "DOOM.ZIP");
  EXPECT_EQ(entries[0].description,
            (std::vector<std::string>{"Doom shareware", "Three episodes", "|piped", "+plus"}));
  EXPECT_EQ(entries[1].text, "FAKE.ZIP");
  // The CR and the LF inside the summary each become a blank, which leaves two before EVIL.EXE,
  // and the end mark is gone without hiding the lines after it.
  EXPECT_EQ(entries[1].description,
            (std::vector<std::string>{"x  EVIL.EXE a file line", "EVIL2.EXE another", "[Header]",
                                      "indented nebulous clouds"}));
  EXPECT_EQ(entries[2].text, "LONG.TXT");
  // The 80 lines plus the wrapped one are held to the reader's limit.
  ASSERT_EQ(entries[2].description.size(), MostDescriptionLines);
  EXPECT_TRUE(ContainsKeyword(entries[2].description[0], "word0"));
  // The last word of the long line sits on the second description line, so wrapping lost nothing;
  // the capitals show that the search ignores case.
  EXPECT_TRUE(ContainsKeyword(entries[2].description[1], "WORD149"));
  EXPECT_EQ(entries[2].description[2], "line0");
  EXPECT_EQ(entries[3].text, "CAF\x82.TXT");
  EXPECT_EQ(entries[3].description, (std::vector<std::string>{"Caf\x82 \xb0\xb1 menu"}));
  EXPECT_TRUE(ContainsKeyword(entries[1].description[3], "NEBULOUS"));
}

}  // namespace

}  // namespace quibe::terminal
