// The board library writes FGROUPS.PB and FILECFG.PRO by the layout the module reads them
// by: each field written comes back through the module's loader as it was written, and
// through the board library's own decoder too.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "board/record_codec.h"
#include "catalogue/area_loader.h"
#include "catalogue/group_loader.h"
#include "tests/catalogue/loader_fixture.h"

namespace quibe::testing {
namespace {

class RecordRoundTrip : public LoaderTest {
 protected:
  RecordRoundTrip() {
    host.user.accessFlags = 0;
    host.accessRule = [this](std::uint16_t level, std::uint32_t flags) {
      checks.emplace_back(level, flags);
      return true;
    };
  }

  // The records the loader lists with the caller holding the flags given.
  std::vector<int> ShownTo(std::uint32_t callerFlags,
                           std::int16_t (*load)(CatalogueContext&, CatalogueList*)) {
    ListDestroy(list);
    list = ListCreate<CatalogueEntry>(memory);
    host.user.accessFlags = callerFlags;
    EXPECT_NE(load(context, list), -1);
    return Numbers();
  }
};

// Every byte of a number differs from the others and from the other fields', so a field
// read at another's offset, or cut, or swapped end for end, comes back as another value.
const std::vector<GroupFields> Groups = {
    {.name = "Games", .level = 0x1234, .requiredFlags = 0xA1B2C3D4, .forbiddenFlags = 0x00000100},
    {.name = std::string(79, 'g'),
     .level = 0x0102,
     .requiredFlags = 0x05060708,
     .forbiddenFlags = 0x00010000},
};

const std::vector<AreaFields> Areas = {
    {.name = "Uploads",
     .level = 0x0201,
     .requiredFlags = 0x0A0B0C0D,
     .forbiddenFlags = 0x01000000,
     .cdRom = 1,
     .markN = 0,
     .markF = 1,
     .allGroups = 0,
     .groups = {5, 6, 7, 8}},
    {.name = std::string(239, 'a'),
     .level = 0xFEDC,
     .requiredFlags = 0x10203040,
     .forbiddenFlags = 0x00000200,
     .cdRom = 0,
     .markN = 1,
     .markF = 0,
     .allGroups = 1,
     .groups = {255, 0, 1, 2}},
};

TEST_F(RecordRoundTrip, AGroupWrittenByTheBoardLibraryReadsBackFieldForField) {
  const std::string bytes = board::GroupFileBytes(Groups);
  WriteBytes(host.PathOf(group_layout::FileName), bytes);
  ASSERT_EQ(ShownTo(0, LoadGroups), (std::vector<int>{1, 2}));
  ASSERT_EQ(checks.size(), 2u);
  for (std::size_t i = 0; i < Groups.size(); ++i) {
    SCOPED_TRACE(i);
    const GroupFields& written = Groups[i];
    const CatalogueEntry& entry = Entry(static_cast<int>(i + 1));
    EXPECT_EQ(std::string(entry.text),
              ExpectedRow(written.name.c_str(), entry.number, GroupEntry | AllGroups));
    EXPECT_EQ(checks[i], std::make_pair(written.level, written.requiredFlags));
  }
  // Each group's forbidden flags hide it, and only it.
  EXPECT_EQ(ShownTo(Groups[0].forbiddenFlags, LoadGroups), (std::vector<int>{2}));
  EXPECT_EQ(ShownTo(Groups[1].forbiddenFlags, LoadGroups), (std::vector<int>{1}));

  std::size_t tail = 1;
  const std::vector<GroupFields> decoded = board::DecodeGroupFile(bytes, tail);
  EXPECT_EQ(tail, 0u);
  ASSERT_EQ(decoded.size(), Groups.size());
  for (std::size_t i = 0; i < Groups.size(); ++i) {
    EXPECT_EQ(decoded[i].name, Groups[i].name);
    EXPECT_EQ(decoded[i].level, Groups[i].level);
    EXPECT_EQ(decoded[i].requiredFlags, Groups[i].requiredFlags);
    EXPECT_EQ(decoded[i].forbiddenFlags, Groups[i].forbiddenFlags);
  }
}

TEST_F(RecordRoundTrip, AnAreaWrittenByTheBoardLibraryReadsBackFieldForField) {
  const std::string bytes = board::AreaFileBytes(Areas);
  WriteBytes(host.PathOf(area_layout::FileName), bytes);
  ASSERT_EQ(ShownTo(0, LoadAreas), (std::vector<int>{1, 2}));
  ASSERT_EQ(checks.size(), 2u);
  const std::uint16_t flags[] = {CdRom | MarkF, MarkN | AllGroups};
  for (std::size_t i = 0; i < Areas.size(); ++i) {
    SCOPED_TRACE(i);
    const AreaFields& written = Areas[i];
    const CatalogueEntry& entry = Entry(static_cast<int>(i + 1));
    EXPECT_EQ(entry.flags, flags[i]);
    EXPECT_EQ(std::string(entry.text), ExpectedRow(written.name.c_str(), entry.number, flags[i]));
    EXPECT_EQ(std::vector<int>(entry.groups, entry.groups + 4),
              std::vector<int>(written.groups.begin(), written.groups.end()));
    EXPECT_EQ(checks[i], std::make_pair(written.level, written.requiredFlags));
  }
  EXPECT_EQ(ShownTo(Areas[0].forbiddenFlags, LoadAreas), (std::vector<int>{2}));
  EXPECT_EQ(ShownTo(Areas[1].forbiddenFlags, LoadAreas), (std::vector<int>{1}));

  std::size_t tail = 1;
  const std::vector<AreaFields> decoded = board::DecodeAreaFile(bytes, tail);
  EXPECT_EQ(tail, 0u);
  ASSERT_EQ(decoded.size(), Areas.size());
  for (std::size_t i = 0; i < Areas.size(); ++i) {
    const AreaFields& a = decoded[i];
    const AreaFields& b = Areas[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(std::tie(a.level, a.requiredFlags, a.forbiddenFlags, a.cdRom, a.markN, a.markF,
                       a.allGroups, a.groups),
              std::tie(b.level, b.requiredFlags, b.forbiddenFlags, b.cdRom, b.markN, b.markF,
                       b.allGroups, b.groups));
  }
}

}  // namespace
}  // namespace quibe::testing
