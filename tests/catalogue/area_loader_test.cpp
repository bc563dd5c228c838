/*
 * Builds FILECFG.PRO images from field lists, loads them with LoadAreas and checks which records
 * become list entries, and with what number, flags, groups and row text. A test first prepares the
 * host (file, caller's flags, access rule or allocation failure), then loads, then reads the list
 * back through Numbers and Entry. The host, context, memory and list come from the shared
 * LoaderTest fixture. A result of -1 means failure; entries inserted before a failure stay in the
 * list.
 */
#include "catalogue/area_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/catalogue/loader_fixture.h"

namespace quibe::testing {
namespace {

using AreaLoaderTest = LoaderTest;

TEST_F(AreaLoaderTest, FlagsComeFromTheMarkBytes) {
  struct Case {
    AreaFields area;
    std::uint16_t flags;
  };
  const Case cases[] = {
      {{.name = "Plain"}, 0x0000},
      {{.name = "CD", .cdRom = 1}, CdRom},
      {{.name = "N", .markN = 1}, MarkN},
      {{.name = "F", .markF = 1}, MarkF},
      {{.name = "All", .allGroups = 1}, AllGroups},
      {{.name = "Every mark", .cdRom = 1, .markN = 1, .markF = 1, .allGroups = 1}, 0x001E},
      // Any byte other than 0 sets its mark.
      {{.name = "Bytes 0xFF", .cdRom = 0xFF, .markN = 0x80, .markF = 2, .allGroups = 0x10}, 0x001E},
  };
  std::vector<AreaFields> areas;
  for (const Case& c : cases) areas.push_back(c.area);
  WriteAreas(host, areas);
  ASSERT_NE(LoadAreas(context, list), -1);
  // Stops here on a wrong count, because the loop below looks up every number from 1 to the size
  // of the table.
  ASSERT_EQ(list->count, std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].area.name);
    const CatalogueEntry& entry = Entry(static_cast<int>(i + 1));
    EXPECT_EQ(entry.flags, cases[i].flags);
    EXPECT_EQ(std::string(entry.text),
              ExpectedRow(cases[i].area.name.c_str(), entry.number, cases[i].flags));
  }
  // Offset 79 counts bytes, not columns: this tail has three colour bytes (4, 5 and 1) among six
  // visible characters, and the codes cost no width on screen.
  EXPECT_EQ(std::string(Entry(1).text).substr(79), "\x04\xfa\x05T\xfa\x01HDD");
}

TEST_F(AreaLoaderTest, GroupsAreCopiedAsTheyAre) {
  // The zeros before 255, 7 and 3 must not be squeezed out, and allGroups must not wipe the groups
  // stored beside it.
  WriteAreas(host, {{.name = "Three", .groups = {3, 0, 0, 0}},
                    {.name = "Spread", .groups = {0, 255, 7, 3}},
                    {.name = "All and some", .allGroups = 1, .groups = {9, 8, 0, 1}}});
  ASSERT_NE(LoadAreas(context, list), -1);
  const std::uint8_t expected[3][4] = {{3, 0, 0, 0}, {0, 255, 7, 3}, {9, 8, 0, 1}};
  for (int number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    const CatalogueEntry& entry = Entry(number);
    EXPECT_EQ(std::vector<int>(entry.groups, entry.groups + 4),
              std::vector<int>(expected[number - 1], expected[number - 1] + 4));
  }
  EXPECT_EQ(Entry(3).flags, AllGroups);
}

TEST_F(AreaLoaderTest, NumbersKeepTheirPlacePastEmptyAndHiddenSlots) {
  WriteAreas(host, {
                       {.name = "One"},
                       {},
                       {.name = "Level too high", .level = 11},
                       {.name = "Needs B", .requiredFlags = FlagB},
                       {.name = "Forbids C", .forbiddenFlags = FlagC},
                       {.name = "Forbids D", .forbiddenFlags = FlagD},
                       {},
                       {.name = "Eight", .level = 10, .requiredFlags = FlagA},
                   });
  ASSERT_NE(LoadAreas(context, list), -1);
  // Slots 2 and 7 are empty and 3, 4 and 5 are closed to this caller, yet the last record is still
  // 8, its position in the file, not 3, its place in the list.
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 6, 8}));
  EXPECT_EQ(std::string(Entry(8).text).substr(3, 4), "   8");
}

TEST_F(AreaLoaderTest, FieldsAreReadLittleEndianWithForbiddenFlagsAtTheirOddOffset) {
  // Accepting every check leaves the forbidden flags as the only reason for a record to be hidden,
  // while checks keeps the level and flags as they were decoded.
  host.accessRule = [this](std::uint16_t level, std::uint32_t flags) {
    checks.emplace_back(level, flags);
    return true;
  };
  host.user.accessFlags = 0x80000001;  // flags A and 6
  WriteAreas(host, {
                       {.name = "One", .level = 0x0102, .requiredFlags = 0x04030201},
                       {.name = "Forbids 6", .forbiddenFlags = 0x80000000},
                       {.name = "Forbids I", .forbiddenFlags = 0x00000100},
                       {.name = "Forbids A", .forbiddenFlags = 0x00000001},
                   });
  ASSERT_NE(LoadAreas(context, list), -1);
  // Byte order decides this result: 0x80000000 read big-endian would be 0x80, which the caller
  // does not hold, so record 2 would wrongly appear.
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3}));
  ASSERT_GE(checks.size(), 1u);
  EXPECT_EQ(checks[0], std::make_pair(std::uint16_t{0x0102}, std::uint32_t{0x04030201}));
}

TEST_F(AreaLoaderTest, ShortLastRecordIsDropped) {
  // 600 bytes: two records and 68 bytes of a third.
  WriteAreas(host, {{.name = "One"}, {.name = "Two"}}, std::string(68, 'Z'));
  // A record is 266 bytes, (600 - 68) / 2. The tail is not an error: the load still succeeds.
  ASSERT_NE(LoadAreas(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
}

TEST_F(AreaLoaderTest, NameFillingItsWholeFieldShowsItsFirst64Characters) {
  // 240 bytes of name and no zero byte; the level that follows is 0.
  WriteAreas(host, {{.name = std::string(240, 'a')}});
  ASSERT_NE(LoadAreas(context, list), -1);
  ASSERT_EQ(Numbers(), (std::vector<int>{1}));
  EXPECT_EQ(std::string(Entry(1).text), ExpectedRow(std::string(64, 'a').c_str(), 1, 0));
}

TEST_F(AreaLoaderTest, MissingOrUnreadableFileFails) {
  EXPECT_EQ(LoadAreas(context, list), -1);
  std::filesystem::create_directory(host.PathOf("FILECFG.PRO"));
  EXPECT_EQ(LoadAreas(context, list), -1);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(host.output, "");
}

TEST_F(AreaLoaderTest, EmptyFileGivesAnEmptyList) {
  WriteAreas(host, {});
  EXPECT_NE(LoadAreas(context, list), -1);
  EXPECT_EQ(list->count, 0);
}

TEST_F(AreaLoaderTest, FailedInsertClosesAndKeepsEarlierEntries) {
  WriteAreas(host, {{.name = "One"}, {.name = "Two"}, {.name = "Three"}});
  // Set after the file is written and counted from the allocations already made, such as the
  // list's own. One and Two take the next two, so the third fails.
  memory.failAt = memory.allocations + 3;  // the third entry's node
  EXPECT_EQ(LoadAreas(context, list), -1);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
}

TEST_F(AreaLoaderTest, WritesNothingWhileLoading) {
  WriteAreas(host,
             {{.name = "\x1b[2J\t\n", .markF = 1}, {.name = "Hidden", .requiredFlags = FlagD}},
             "tail");
  ASSERT_NE(LoadAreas(context, list), -1);
  // Only the first record counts: the caller lacks flag D, and the four bytes of tail are no whole
  // record.
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(host.output, "");
  EXPECT_TRUE(host.menuCalls.empty());
}

}  // namespace
}  // namespace quibe::testing
