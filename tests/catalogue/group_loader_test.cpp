/*
 * Writes FGROUPS.PB images, loads them with LoadGroups and checks the entries, their row text and
 * the failure results. A test sets up the file and the caller first, then loads, then reads the
 * list through Numbers and Entry; both loader suites share the LoaderTest fixture. Groups get the
 * same treatment as areas for numbering, access and short records, but their flags are fixed and
 * their own groups stay 0.
 */
#include "catalogue/group_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/group_filter.h"
#include "tests/catalogue/loader_fixture.h"

namespace quibe::testing {
namespace {

using GroupLoaderTest = LoaderTest;

TEST_F(GroupLoaderTest, NumbersKeepTheirPlacePastEmptyAndHiddenSlots) {
  WriteGroups(host, {
                        {},
                        {},
                        {.name = "Third"},
                        {.name = "Level too high", .level = 11},
                        {.name = "Needs B", .requiredFlags = FlagB},
                        {.name = "Forbids C", .forbiddenFlags = FlagC},
                        {.name = "Seventh", .level = 10, .requiredFlags = FlagA | FlagC},
                    });
  ASSERT_NE(LoadGroups(context, list), -1);
  // Slots 1 and 2 are empty, 4 to 6 are closed to the caller, and 7 needs flags A and C together,
  // both of which the caller holds.
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 7}));

  const CatalogueEntry& third = Entry(3);
  EXPECT_EQ(third.flags, 0x0022);
  EXPECT_EQ(third.groups[0] | third.groups[1] | third.groups[2] | third.groups[3], 0);
  EXPECT_EQ(std::string(third.text), ExpectedRow("Third", 3, GroupEntry | AllGroups));
  EXPECT_EQ(std::string(third.text).substr(3, 4), "   3");
  EXPECT_EQ(std::string(Entry(7).text), ExpectedRow("Seventh", 7, GroupEntry | AllGroups));
  EXPECT_TRUE(PassesFilter(third, 0));
  // Filter 0 would also match the four zero groups; 300 fits no group byte, so passing it proves
  // that AllGroups lets the entry through.
  EXPECT_TRUE(PassesFilter(third, 300));
}

TEST_F(GroupLoaderTest, FieldsAreReadLittleEndian) {
  host.accessRule = [this](std::uint16_t level, std::uint32_t flags) {
    checks.emplace_back(level, flags);
    return true;
  };
  host.user.accessFlags = 0x80000001;  // flags A and 6
  WriteGroups(host, {
                        {.name = "One", .level = 0x0102, .requiredFlags = 0x04030201},
                        // Forbids flag 6 (the top bit): the caller holds it.
                        {.name = "Two", .forbiddenFlags = 0x80000000},
                        // Forbids flag I (0x100): the caller does not hold it, though read
                        // in the wrong order it would be flag A.
                        {.name = "Three", .forbiddenFlags = 0x00000100},
                    });
  ASSERT_NE(LoadGroups(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3}));
  ASSERT_GE(checks.size(), 1u);
  // Record 1 is the first to be checked. Its level is stored as the bytes 02 01, so a swapped read
  // would give 0x0201.
  EXPECT_EQ(checks[0], std::make_pair(std::uint16_t{0x0102}, std::uint32_t{0x04030201}));
}

TEST_F(GroupLoaderTest, ForbiddenFlagsOverrideAnAcceptingAccessCheck) {
  // The forbidden flags are tested apart from the host's access check, so a yes from the host
  // cannot reveal a record that forbids a flag the caller holds.
  host.accessRule = [](std::uint16_t, std::uint32_t) { return true; };
  host.user.accessFlags = FlagC;
  WriteGroups(host, {{.name = "Forbids C", .forbiddenFlags = FlagC},
                     {.name = "Forbids B and D", .forbiddenFlags = FlagB | FlagD}});
  ASSERT_NE(LoadGroups(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{2}));
}

TEST_F(GroupLoaderTest, ShortLastRecordIsDropped) {
  // 250 bytes: two records and half of a third, which would be a group if it were whole.
  WriteGroups(host, {{.name = "One"}, {.name = "Two"}}, std::string(50, 'Z'));
  ASSERT_NE(LoadGroups(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
}

TEST_F(GroupLoaderTest, NameFillingItsWholeFieldShowsItsFirst64Characters) {
  // 0x4747 is two more letters G, so the level bytes continue the name without a break. Only a
  // length limit, not a zero byte, can end it.
  WriteGroups(host, {{.name = std::string(80, 'G'), .level = 0x4747}});  // no zero byte
  // The caller needs this level too, or the record would be hidden and its row never built.
  host.user.level = 0x4747;
  ASSERT_NE(LoadGroups(context, list), -1);
  ASSERT_EQ(Numbers(), (std::vector<int>{1}));
  EXPECT_EQ(std::string(Entry(1).text), ExpectedRow(std::string(64, 'G').c_str(), 1, 0x0022));
}

TEST_F(GroupLoaderTest, RecordsPastTheLastNumberAreNotRead) {
  // Record numbers are 16-bit signed: 32767 is the last one.
  std::vector<GroupFields> groups(32768);
  // Index 32766 is record 32767, the highest a signed 16-bit number holds; index 32767 would be
  // record 32768 and has no valid number. The unnamed records before them are empty slots.
  groups[32766].name = "Last";
  groups[32767].name = "Beyond";
  WriteGroups(host, groups);
  ASSERT_NE(LoadGroups(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{32767}));
  EXPECT_EQ(std::string(Entry(32767).text), ExpectedRow("Last", 32767, 0x0022));
}

TEST_F(GroupLoaderTest, EmptyFileGivesAnEmptyList) {
  WriteGroups(host, {});
  // A file of no records succeeds with nothing to show, unlike a missing file, which gives -1.
  EXPECT_NE(LoadGroups(context, list), -1);
  EXPECT_EQ(list->count, 0);
}

TEST_F(GroupLoaderTest, MissingOrUnreadableFileFails) {
  EXPECT_EQ(LoadGroups(context, list), -1);
  std::filesystem::create_directory(host.PathOf("FGROUPS.PB"));
  EXPECT_EQ(LoadGroups(context, list), -1);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(host.output, "");
}

TEST_F(GroupLoaderTest, PathThatDoesNotFitIsRefusedRatherThanCut) {
  // "<dir>\FGROUPS.PB" of exactly 79 characters is opened; one more and the cut name
  // "<dir>\FGROUPS.P" would name another file, so nothing is opened.
  const std::size_t room = 79 - 11;
  for (std::size_t length : {room, room + 1}) {
    SCOPED_TRACE(length);
    // Pads the temporary path with d to the exact length. That path must be shorter than the
    // target, since the subtraction is unsigned.
    const std::string directory =
        host.dir.path + "/" + std::string(length - host.dir.path.size() - 1, 'd');
    std::filesystem::create_directory(directory);
    WriteBytes(directory + "/FGROUPS.PB", board::GroupFileBytes({{.name = "Fits"}}));
    // A decoy: if the path were cut, this file would open and load, and the call would return
    // success.
    WriteBytes(directory + "/FGROUPS.P", board::GroupFileBytes({{.name = "Cut"}}));
    CopyText(context.systemPath, directory.c_str());
    const std::int16_t result = LoadGroups(context, list);
    EXPECT_EQ(result, length == room ? 0 : -1);
  }
  // Both rounds fill the same list, so the refused second load must add nothing to the entry from
  // the first.
  EXPECT_EQ(Numbers(), (std::vector<int>{1}));
}

TEST_F(GroupLoaderTest, FailedInsertClosesAndKeepsEarlierEntries) {
  WriteGroups(host, {{.name = "One"}, {.name = "Two"}, {.name = "Three"}});
  // Counted from the allocations made so far: One takes the next, and Two meets the failure. Three
  // is never inserted.
  memory.failAt = memory.allocations + 2;  // the second entry's node
  EXPECT_EQ(LoadGroups(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{1}));
}

TEST_F(GroupLoaderTest, WritesNothingWhileLoading) {
  WriteGroups(host, {{.name = "\x1b[2J\t\n"}, {.name = "Hidden", .level = 500}, {.name = "x"}},
              "tail");
  ASSERT_NE(LoadGroups(context, list), -1);
  // The level 500 record is hidden and the four tail bytes are dropped. The first name holds a
  // clear-screen sequence, which must not reach the output during the load.
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(host.output, "");
  EXPECT_TRUE(host.menuCalls.empty());
}

}  // namespace
}  // namespace quibe::testing
