/*
 * Feeds listings held in memory to ReadListing and checks the entries that come back. For the
 * table of formats, Shape folds each entry into one string, so that kind, name and description
 * lines are compared together. The tests of limits and encodings look into the entries themselves.
 * BeginsFileName is also tested alone, a byte at a time, as a line's first byte helps tell a file
 * from a header.
 */
#include "terminal/library/files_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quibe::terminal {
namespace {

using namespace std::string_literals;
using Kind = ListingEntry::Kind;

// A listing entry written short: "F name|line|line" for a file, "H text" for a header.
std::vector<std::string> Shape(const std::vector<ListingEntry>& entries) {
  std::vector<std::string> shape;
  for (const ListingEntry& entry : entries) {
    // The text goes in untrimmed, so a header's leading blanks show, and a file without a
    // description has no bar at all.
    std::string text = (entry.kind == Kind::File ? "F " : "H ") + entry.text;
    for (const std::string& line : entry.description) text += "|" + line;
    shape.push_back(text);
  }
  return shape;
}

// A line that begins with blanks continues the file above it, and loses those blanks and one | or
// + after them. With no file above, or with a header in between, the same line becomes a header
// and keeps its blanks, as "  orphan line" does.
TEST(FilesListing, ReadsTheShapesBbsPackagesWrite) {
  const struct {
    const char* what;
    // A NUL stands inside one row, so that row's literal has the s suffix; made from a plain
    // literal, the string would end at the NUL and B.ZIP would never be read.
    std::string bytes;
    std::vector<std::string> shape;
  } cases[] = {
      {"a file a line, LF",
       "DOOM.ZIP  Doom shareware\nQUAKE.ZIP Quake\n",
       {"F DOOM.ZIP|Doom shareware", "F QUAKE.ZIP|Quake"}},
      {"CR LF and a last line without an end",
       "A.ZIP\tFirst\r\nB.ZIP  Second",
       {"F A.ZIP|First", "F B.ZIP|Second"}},
      {"continuations: blanks, then | or + or nothing",
       "PKZ204G.EXE  PKZIP 2.04g\n             | the archiver\n    + from PKWARE\n"
       "   plain continuation\n",
       {"F PKZ204G.EXE|PKZIP 2.04g|the archiver|from PKWARE|plain continuation"}},
      {"continuations with control bytes, one after the other",
       "A.ZIP a\x01\n \t| one\x02\n\t+ two\x7f\n  three\x1b\nB.ZIP\tb\n",
       {"F A.ZIP|a|one|two|three", "F B.ZIP|b"}},
      {"headers: lines that cannot begin a name",
       "---- Utilities ----\n\xc4\xc4\xc4 Box rule\n=====\n*Note\nZIP.ZIP z\n",
       {"H ---- Utilities ----", "H \xc4\xc4\xc4 Box rule", "H =====", "H *Note", "F ZIP.ZIP|z"}},
      {"a header ends the description before it",
       "A.ZIP a\n-- next --\n  orphan line\n",
       {"F A.ZIP|a", "H -- next --", "H   orphan line"}},
      {"a continuation before any file is a header",
       "   Welcome to the area\nA.ZIP a\n",
       {"H    Welcome to the area", "F A.ZIP|a"}},
      {"code page 437 kept, accented letters begin names",
       "\x84RGER.TXT  Gr\x81\xe1"
       "e aus K\x94ln\n",
       {"F \x84RGER.TXT|Gr\x81\xe1"
        "e aus K\x94ln"}},
      {"a file without description, empty lines passed over",
       "\n\nLONELY.TXT\n\r\n",
       {"F LONELY.TXT"}},
      {"control bytes and NUL dropped, Ctrl-Z ends it",
       "A.Z\x01IP a\x00"
       "b\x1b[1m\nB.ZIP b\n\x1a"
       "C.ZIP never\n"s,
       {"F A.ZIP|ab[1m", "F B.ZIP|b"}},
      {"long names are names, a line beginning with a dot is a header",
       "a-very-long-file-name-beyond-dos.tar.gz  Long\nsub/x.txt y\n../../etc/passwd x\n",
       {"F a-very-long-file-name-beyond-dos.tar.gz|Long", "F sub/x.txt|y", "H ../../etc/passwd x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Shape(ReadListing(c.bytes)), c.shape);
  }
}

TEST(FilesListing, HugeLinesAndEndlessListingsAreCut) {
  // One line of a megabyte, without any line end.
  const std::string endless = "BIG.ZIP " + std::string(1 << 20, 'x');
  const std::vector<ListingEntry> one = ReadListing(endless);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].description.size(), 1u);
  // The limit counts from the start of the line: "BIG.ZIP " takes 8 bytes of it and the
  // description gets the rest. What is cut off does not come back as a second entry.
  EXPECT_EQ(one[0].description[0].size(), LongestListingLine - 8);

  // A name longer than a disk can hold is cut to that length.
  const std::vector<ListingEntry> longName = ReadListing(std::string(600, 'n') + " d\n");
  ASSERT_EQ(longName.size(), 1u);
  EXPECT_EQ(longName[0].text.size(), LongestListedName);

  // Endless continuations of one file keep only the first lines.
  std::string many = "A.ZIP a\n";
  // The "a" on the file's own line is the first description line, so 1001 are offered and the
  // limit counts that one too.
  for (int i = 0; i < 1000; ++i) many += " | more\n";
  const std::vector<ListingEntry> continued = ReadListing(many);
  ASSERT_EQ(continued.size(), 1u);
  EXPECT_EQ(continued[0].description.size(), MostDescriptionLines);

  // More entries than a listing keeps.
  std::string crowd;
  // A bare name is a whole entry, and the same name again is another one, so ten more are offered
  // than are kept.
  for (std::size_t i = 0; i < MostListingEntries + 10; ++i) crowd += "F\n";
  EXPECT_EQ(ReadListing(crowd).size(), MostListingEntries);
}

TEST(FilesListing, WhatMayBeginAFileName) {
  // The bytes are held unsigned because those from 0x80 up could be negative as plain char. int(c)
  // makes a failure print a number instead of a raw byte.
  for (unsigned char c : std::string("Aa0_$!#&@~^(){}'%`\x80\x9a\xa5")) {
    EXPECT_TRUE(BeginsFileName(c)) << int(c);
  }
  // This holds for the first byte only: a slash or a dot further on is part of the name, as in
  // "sub/x.txt".
  for (unsigned char c : std::string(" \t-=*;|+[<>.,/\\:\xb0\xc4\xcd\xdb\xfe")) {
    EXPECT_FALSE(BeginsFileName(c)) << int(c);
  }
}

// Each line is read in its own encoding: an upload's line in code page 437 (é is 0x82 there)
// added to a sysop's UTF-8 listing changes nothing of how his lines read, and a line that is
// not UTF-8 is kept as it is.
TEST(FilesListing, EachLineIsReadInItsOwnEncoding) {
  // The two bytes of é become the single byte 0x82, and the long dash, which code page 437 lacks,
  // becomes a hyphen.
  const std::string sysops = "MENU.TXT     Caf\xc3\xa9 menu \xe2\x80\x94 daily\r\n";
  const std::string upload = "RACE.ZIP     Fr\x82res\r\n";
  // The sysop's line is read alone, before the upload and after it, so an encoding settled once
  // for the whole listing would fail here.
  for (const std::string& listing : {sysops, sysops + upload, upload + sysops}) {
    SCOPED_TRACE(listing);
    const std::vector<ListingEntry> entries = ReadListing(listing);
    const auto menu = std::find_if(entries.begin(), entries.end(),
                                   [](const ListingEntry& e) { return e.text == "MENU.TXT"; });
    // The search gives end() when the name is missing, so the test must stop here before menu is
    // used.
    ASSERT_NE(menu, entries.end());
    EXPECT_EQ(menu->description, std::vector<std::string>{"Caf\x82 menu - daily"});
    if (entries.size() == 2) {
      const auto race = std::find_if(entries.begin(), entries.end(),
                                     [](const ListingEntry& e) { return e.text == "RACE.ZIP"; });
      ASSERT_NE(race, entries.end());
      EXPECT_EQ(race->description, std::vector<std::string>{"Fr\x82res"});
    }
  }
}

}  // namespace
}  // namespace quibe::terminal
