// The areas as the file library sees them: the module's access rule for each, the host
// file's directories resolved against the system directory, and a bad host file said.
#include "terminal/session/library_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "catalogue/area_loader.h"
#include "catalogue/catalogue_context.h"
#include "support/fixed_text.h"
#include "support/memory_source.h"
#include "tests/host/scripted_host.h"

namespace quibe::terminal {
namespace {

using quibe::testing::ScriptedHost;
using quibe::testing::WriteBytes;

// Areas 5, 7 and 8 are left out on purpose, so lookups of those numbers must find nothing. The
// paths mix relative and absolute ones, and area 6 has no files at all.
constexpr const char* Board =
    "[area 1]\nname = Open\nfiles = open\n"
    "[area 2]\nname = Level 20\nlevel = 20\nfiles = /srv/level\nlisting = LIST.TXT\n"
    "[area 3]\nname = Needs B\nrequired = B\nfiles = b\nuploads = yes\n"
    "[area 4]\nname = Not for K\nforbidden = K\nfiles = k\nlisting = /lists/k.bbs\n"
    "[area 6]\nname = No files\n";

// Keeps the order of the areas, so comparing the numbers also checks that they come in the board's
// order.
std::vector<int> Numbers(const std::vector<const LibraryArea*>& areas) {
  std::vector<int> numbers;
  for (const LibraryArea* area : areas) numbers.push_back(area->number);
  return numbers;
}

// The areas the module lists for the caller, by its area loader.
std::vector<int> ListedByTheModule(ScriptedHost& host) {
  // The loader finds the board through the context's system path, so it has to be copied in before
  // LoadAreas runs.
  CatalogueContext context{host};
  CopyText(context.systemPath, host.SystemDirectory());
  MemorySource memory;
  CatalogueList* list = ListCreate<CatalogueEntry>(memory);
  std::vector<int> numbers;
  // An ASSERT would return without a value, which a function returning a vector cannot do, so a
  // failed load is only recorded here.
  EXPECT_NE(LoadAreas(context, list), -1);
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    numbers.push_back(e->number);
  }
  // The numbers were copied out of the entries above, so they outlive the list.
  ListDestroy(list);
  return numbers;
}

// Where a rule of the file library's own could part from the area list's: a level just met
// or just missed, required flags held in part, forbidden flags held in part, the top flag
// (6), and a flag both required and forbidden. The file library lets a caller at an area
// exactly when the area list shows it to him.
TEST(LibraryAreas, TheFileLibrarySeesTheAreasTheAreaListShows) {
  ScriptedHost host;
  std::string error;
  // Both sides are tested on the files built here in the host's system directory: the module's
  // area loader and LibraryAreas::Read.
  ASSERT_TRUE(
      board::BuildBoardFiles("[area 1]\nname = Open\n"
                             "[area 2]\nname = Level 20\nlevel = 20\n"
                             "[area 3]\nname = Needs A and B\nrequired = AB\n"
                             "[area 4]\nname = Not for K or 6\nforbidden = K6\n"
                             "[area 5]\nname = Needs 6\nrequired = 6\n"
                             "[area 6]\nname = Needs and forbids A\nrequired = A\n"
                             "forbidden = A\n"
                             "[area 8]\nname = Level 65535\nlevel = 65535\n",
                             "board.ini", host.systemDirectory, error))
      << error;
  std::string problem;
  // Read once for all the callers below: access is worked out from the host's user at each call,
  // not fixed when the areas are read.
  const LibraryAreas areas = LibraryAreas::Read(host.systemDirectory, problem);
  // Flag letters count up from bit 0, so K, the eleventh, is bit 10; the flag 6 is the top bit,
  // 31.
  const std::uint32_t A = 1u << 0, B = 1u << 1, K = 1u << 10, Six = 1u << 31;
  // Required flags must all be held, while one forbidden flag is enough to shut a caller out. So A
  // alone does not open area 3 (AB), but K alone hides area 4 (K6). Area 6 needs and forbids A, so
  // even the caller with the full level and all flags does not see it.
  const struct {
    std::uint16_t level;
    std::uint32_t flags;
    std::vector<int> visible;
  } callers[] = {
      {19, 0, {1, 4}},
      {20, 0, {1, 2, 4}},
      {0, A, {1, 4}},
      {0, A | B, {1, 3, 4}},
      {0, K, {1}},
      {0, Six, {1, 5}},
      {0, K | Six | A | B, {1, 3, 5}},
      {65535, 0xFFFFFFFF, {1, 2, 3, 5, 8}},
      {65534, B, {1, 2, 4}},
  };
  for (const auto& caller : callers) {
    SCOPED_TRACE(std::to_string(caller.level) + " " + std::to_string(caller.flags));
    host.user.level = caller.level;
    host.user.accessFlags = caller.flags;
    EXPECT_EQ(ListedByTheModule(host), caller.visible);
    EXPECT_EQ(Numbers(areas.AllVisible(host)), caller.visible);
    // The range takes in 7, which the board does not have, so its lookup must give null for each
    // caller.
    for (int number = 1; number <= 8; ++number) {
      const bool listed =
          std::find(caller.visible.begin(), caller.visible.end(), number) != caller.visible.end();
      EXPECT_EQ(areas.Visible(number, host) != nullptr, listed) << number;
    }
  }
}

TEST(LibraryAreas, TheModulesAccessRuleDecidesEveryArea) {
  ScriptedHost host;
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", host.systemDirectory, error)) << error;
  std::string problem;
  const LibraryAreas areas = LibraryAreas::Read(host.systemDirectory, problem);
  // An empty problem means the host file was read without complaint.
  EXPECT_EQ(problem, "");

  const std::uint32_t B = 1u << 1;
  const std::uint32_t K = 1u << 10;
  // Area 6 is in each list although it has no files: being visible and being set up are separate
  // matters.
  const struct {
    std::uint16_t level;
    std::uint32_t flags;
    std::vector<int> visible;
  } callers[] = {
      {0, 0, {1, 4, 6}},
      {20, 0, {1, 2, 4, 6}},
      {0, B, {1, 3, 4, 6}},
      {100, B | K, {1, 2, 3, 6}},  // K is forbidden in area 4, whatever else he holds
  };
  for (const auto& caller : callers) {
    host.user.level = caller.level;
    host.user.accessFlags = caller.flags;
    EXPECT_EQ(Numbers(areas.AllVisible(host)), caller.visible)
        << caller.level << " " << caller.flags;
    // Starts at 0 and runs past the last area, so numbers outside the board and the gap at 5 are
    // looked up too.
    for (int number = 0; number <= 8; ++number) {
      const bool listed =
          std::find(caller.visible.begin(), caller.visible.end(), number) != caller.visible.end();
      EXPECT_EQ(areas.Visible(number, host) != nullptr, listed) << number;
    }
  }

  // This caller sees all five areas: level 100 passes area 2, B opens area 3, and without K area 4
  // stays open. The lookups below that are dereferenced unchecked rely on it.
  host.user.level = 100;
  host.user.accessFlags = B;
  const std::string& root = host.systemDirectory;
  const LibraryArea* open = areas.Visible(1, host);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->setUp);
  // A relative directory is joined to the system directory; the absolute one of area 2 stays as
  // written.
  EXPECT_EQ(open->directory, root + "/open");
  // With no listing key the name is FILES.BBS in the area's directory. A relative listing, as in
  // area 2, is also taken from that directory, and an absolute one, as in area 4, stands alone.
  EXPECT_EQ(open->listing, root + "/open/FILES.BBS");
  EXPECT_FALSE(open->uploads);
  EXPECT_EQ(areas.Visible(2, host)->directory, "/srv/level");
  EXPECT_EQ(areas.Visible(2, host)->listing, "/srv/level/LIST.TXT");
  EXPECT_TRUE(areas.Visible(3, host)->uploads);
  EXPECT_EQ(areas.Visible(4, host)->listing, "/lists/k.bbs");
  EXPECT_FALSE(areas.Visible(6, host)->setUp);
}

TEST(LibraryAreas, ListingsAreFoundWhateverTheirCase) {
  ScriptedHost host;
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles("[area 1]\nname = A\nfiles = a\n", "board.ini",
                                     host.systemDirectory, error));
  std::filesystem::create_directories(host.systemDirectory + "/a");
  // The name on disk is lower case where the default is FILES.BBS; the listing must come back as
  // the disk has it, since a case-sensitive file system would not open the other.
  WriteBytes(host.systemDirectory + "/a/files.bbs", "X.ZIP x\n");
  std::string problem;
  const LibraryAreas areas = LibraryAreas::Read(host.systemDirectory, problem);
  ASSERT_NE(areas.Visible(1, host), nullptr);
  EXPECT_EQ(areas.Visible(1, host)->listing, host.systemDirectory + "/a/files.bbs");
}

TEST(LibraryAreas, ABadHostFileLeavesEveryAreaNotSetUpAndSaysWhy) {
  ScriptedHost host;
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", host.systemDirectory, error));
  // Only the host file is replaced, after the board is built, so the module's own area files still
  // make area 1 visible. The unknown key stands on the third line, which is the number in the
  // expected problem.
  WriteBytes(host.systemDirectory + "/QUIBELIB.INI", "[area 1]\nfiles = x\nbogus = 1\n");
  std::string problem;
  const LibraryAreas areas = LibraryAreas::Read(host.systemDirectory, problem);
  EXPECT_EQ(problem, host.systemDirectory + "/QUIBELIB.INI:3: unknown key 'bogus'");
  ASSERT_NE(areas.Visible(1, host), nullptr);
  // The files line for area 1 is well formed and comes before the bad key, yet it does not count:
  // the error leaves the area not set up.
  EXPECT_FALSE(areas.Visible(1, host)->setUp);
}

}  // namespace
}  // namespace quibe::terminal
