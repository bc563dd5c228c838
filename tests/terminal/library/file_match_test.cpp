/*
 * Checks how typed words pick files and areas, and how a batch of files keeps count. The matching
 * and area-word tests run tables of input and expected result, and a failing row prints its input.
 * The main batch test is one sequence instead: each step relies on the files left by those before
 * it, while an observer logs the changes for the checks at the end.
 */
#include "terminal/library/file_match.h"

#include <gtest/gtest.h>

#include "terminal/library/data_words.h"
#include "terminal/library/file_batch.h"

namespace quibe::terminal {
namespace {

// A pattern with * or ? must cover the whole name, while one without them is sought anywhere in
// it. So "D?M*" fails on DOOM.ZIP: the ? takes one O, and the next letter is O, not M. A star may
// stand for nothing, so "*" matches even the empty name.
TEST(FileMatch, PatternsAndKeywordsIgnoreCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } patterns[] = {
      {"DOOM.ZIP", "*.zip", true},
      {"doom.zip", "D??M.*", true},
      {"DOOM.ZIP", "*.ARJ", false},
      {"DOOM.ZIP", "doom", true},
      {"DOOM.ZIP", "oom.z", true},
      {"DOOM.ZIP", "D?M*", false},
      {"A.B.C", "*.*.*", true},
      {"ABC", "*", true},
      {"ABC", "????", false},
      {"aXbXc", "a*b*c", true},
      {"aXbXd", "a*b*c", false},
      {"\x84RGER", "\x8erger", true},
      {"", "*", true},
      {"X", "", false},
  };
  for (const auto& c : patterns) {
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
  EXPECT_TRUE(ContainsKeyword("The Shareware DOOM", "shareWARE"));
  // The literal is broken after \xe1 because a hex escape takes in every hex digit that follows,
  // and the e would become part of the number.
  EXPECT_TRUE(
      ContainsKeyword("Gr\x81\xe1"
                      "e aus K\x94ln",
                      "K\x99LN"));  // Ö and ö
  EXPECT_TRUE(
      ContainsKeyword("\x80"
                      "a va",
                      "\x87"));  // Ç and ç
  EXPECT_FALSE(ContainsKeyword("short", "longer than it"));
  EXPECT_FALSE(ContainsKeyword("anything", ""));
  EXPECT_FALSE(ContainsKeyword("\xc4\xc4", "\xc5"));  // box drawing has no case
  // Many stars over a long name stay quick and right.
  EXPECT_FALSE(MatchesFilePattern(std::string(5000, 'a'), std::string(50, '*') + "b"));
}

TEST(FileMatch, ASearchFindsAFileByItsNameOrAnyLineOfItsDescription) {
  const std::vector<std::string_view> description = {"Shareware episode", "from id Software"};
  const struct {
    const char* typed;
    bool byName;
    bool found;
  } cases[] = {
      {"doom", false, true},     // the name holds the keyword
      {"ID SOFT", false, true},  // so does the second description line
      {"episode", true, false},  // by name, the description is not looked at
      {"d*.zip", true, true},   {"*.arj", true, false}, {"quake", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchFinds("DOOM.ZIP", description, c.typed, c.byName), c.found) << c.typed;
  }
  EXPECT_FALSE(SearchFinds("A.ZIP", {}, "episode", false));
}

// A number counts with or without its plus, and "+3 +3" gives 3 once. 32767 is taken, but 0 and
// 32768 are not; such words land in otherWords in the order typed.
TEST(DataWords, AreaWordsAsTheModuleComposesThem) {
  const struct {
    const char* data;
    std::vector<int> areas;
    bool every;
    std::vector<std::string> other;
  } cases[] = {
      {"7", {7}, false, {}},
      {"+3 +17 ", {3, 17}, false, {}},
      {"*", {}, true, {}},
      {"/SYSOP +3 +3 x12 +0 -4 32768 +32767 ",
       {3, 32767},
       false,
       {"/SYSOP", "x12", "+0", "-4", "32768"}},
      {"", {}, false, {}},
      {"Data *", {}, true, {"Data"}},
  };
  for (const auto& c : cases) {
    const AreaSelection selection = ReadAreaWords(c.data);
    EXPECT_EQ(selection.areas, c.areas) << c.data;
    EXPECT_EQ(selection.every, c.every) << c.data;
    EXPECT_EQ(selection.otherWords, c.other) << c.data;
  }
}

TEST(FileBatch, HoldsAHundredFilesEachOnceAndTellsEveryChange) {
  FileBatch batch;
  std::vector<std::string> told;
  // The change's value picks its name, so the enumerators must stay in the order added, removed,
  // cleared. The count is the one after the change.
  batch.SetObserver([&told](FileBatch::Change change, const BatchFile* file, std::size_t count) {
    const char* names[] = {"added", "removed", "cleared"};
    told.push_back(std::string(names[static_cast<int>(change)]) + " " +
                   (file != nullptr ? file->name : "-") + " " + std::to_string(count));
  });
  EXPECT_EQ(batch.Add({3, "A.ZIP", "/a/A.ZIP", 100}), FileBatch::AddResult::Added);
  // The path decides what is a repeat: another area number does not make this a new file, while
  // the 99 files below share one name and are all taken.
  EXPECT_EQ(batch.Add({4, "A.ZIP", "/a/A.ZIP", 100}), FileBatch::AddResult::AlreadyIn);
  for (int i = 1; i < 100; ++i) {
    ASSERT_EQ(batch.Add({5, "F", "/f/" + std::to_string(i), 10}), FileBatch::AddResult::Added);
  }
  EXPECT_EQ(batch.Add({5, "G", "/g", 1}), FileBatch::AddResult::Full);
  EXPECT_EQ(batch.Count(), 100u);
  EXPECT_EQ(batch.TotalBytes(), 100u + 99u * 10u);
  EXPECT_TRUE(batch.Remove("/a/A.ZIP"));
  EXPECT_FALSE(batch.Remove("/a/A.ZIP"));
  EXPECT_FALSE(batch.Contains("/a/A.ZIP"));
  batch.RemoveAt(500);  // past the end: nothing
  batch.Clear();
  EXPECT_TRUE(batch.Empty());
  // 100 adds, one removal and one clear make 102; refused adds and removals that find nothing are
  // not told.
  ASSERT_EQ(told.size(), 102u);
  EXPECT_EQ(told.front(), "added A.ZIP 1");
  EXPECT_EQ(told[100], "removed A.ZIP 99");
  EXPECT_EQ(told.back(), "cleared - 0");
}

TEST(FileBatch, TransferTimeAtTheCallersSpeed) {
  EXPECT_FALSE(TransferSeconds(1000, 0));
  EXPECT_EQ(TransferSeconds(2880, 28800), 1u);  // 2880 bytes a second
  EXPECT_EQ(TransferSeconds(2881, 28800), 2u);  // rounded up
  EXPECT_EQ(TransferSeconds(0, 9600), 0u);
  EXPECT_EQ(TransferSeconds(1, 5), 1u);  // below 10 bits a second: a byte a second
  EXPECT_EQ(TransferSeconds(33600, 33600), 10u);
  EXPECT_EQ(TransferSeconds(56000, 56000), 10u);  // the fastest modem
  // A serial port's speed, or what a BBS writes for every telnet caller: no estimate.
  for (const std::uint32_t rate : {38400u, 56001u, 57600u, 115200u, 4000000000u}) {
    // 38400 gets no estimate though the higher 56000 does, so the rule is not a plain upper limit.
    EXPECT_FALSE(TransferSeconds(4700000, rate)) << rate;
  }
}

}  // namespace
}  // namespace quibe::terminal
