/*
 * Checks the group filter on hand-built lists, without any catalogue file. Add appends numbered
 * entries, Number finds one again, and Walk follows ThisOrNextMatch and NextMatch in either
 * direction. An entry passes when the filter is -1, when one of its four groups equals the filter,
 * or when it carries AllGroups.
 */
#include "catalogue/group_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_source.h"

namespace quibe {
namespace {

// A list of areas numbered from 1 with the given groups and flags.
class GroupFilterTest : public ::testing::Test {
 protected:
  ~GroupFilterTest() override {
    // The list must go before the count is read; any node still live then fails the test that
    // leaked it.
    ListDestroy(list);
    EXPECT_EQ(memory.live, 0);
  }

  void Add(std::vector<std::uint8_t> groups, std::uint16_t flags = 0) {
    CatalogueEntry entry{};
    entry.number = static_cast<std::uint16_t>(list->count + 1);
    entry.flags = flags;
    // Groups left out stay 0 from the entry's initialisation, and those past the fourth are
    // ignored.
    for (std::size_t i = 0; i < groups.size() && i < 4; ++i) entry.groups[i] = groups[i];
    ASSERT_EQ(ListInsert(list, entry, InsertAtTail), 0);
  }

  CatalogueEntry* Number(int number) {
    for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
      if (e->number == number) return e;
    }
    return nullptr;
  }

  // The numbers met walking the whole list through the filter in the direction.
  std::vector<int> Walk(std::int16_t filter, CatalogueStep step, CatalogueEntry* start) {
    std::vector<int> numbers;
    // The start entry is itself a candidate, so the walk opens with ThisOrNextMatch; NextMatch
    // then moves on before testing, or the loop would never leave the first match.
    for (CatalogueEntry* e = ThisOrNextMatch(start, filter, step); e != nullptr;
         e = NextMatch(e, filter, step)) {
      numbers.push_back(e->number);
    }
    return numbers;
  }

  // Must stay declared before list, whose initialiser already allocates from it.
  MemorySource memory;
  CatalogueList* list = ListCreate<CatalogueEntry>(memory);
};

TEST_F(GroupFilterTest, WhichEntriesPass) {
  Add({3, 0, 0, 0});                // 1
  Add({0, 0, 0, 3});                // 2
  Add({1, 2, 4, 5}, AllGroups);     // 3
  Add({1, 2, 4, 5});                // 4
  Add({0, 0, 0, 0});                // 5
  Add({44, 1, 1, 1});               // 6: 300 in a byte would be 44
  Add({}, GroupEntry | AllGroups);  // 7: a group
  struct Case {
    std::int16_t filter;
    std::vector<int> forward;
  };
  const Case cases[] = {
      {-1, {1, 2, 3, 4, 5, 6, 7}},
      {3, {1, 2, 3, 7}},
      {0, {1, 2, 3, 5, 7}},  // a 0 among the groups is an empty place, and matches 0
      {300, {3, 7}},
      {44, {3, 6, 7}},
      {9, {3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Walk(c.filter, Forward, ListFirst(list)), c.forward);
    std::vector<int> backward(c.forward.rbegin(), c.forward.rend());
    // Entry 7 has AllGroups and so passes every filter in the table, which makes the backward walk
    // the exact reverse of the forward one.
    EXPECT_EQ(Walk(c.filter, Backward, Number(7)), backward);
  }
}

TEST_F(GroupFilterTest, NoFilterGivesThePlainNeighbour) {
  Add({1});
  Add({2});
  Add({3});
  EXPECT_EQ(NextMatch(Number(1), -1, Forward), Number(2));
  EXPECT_EQ(NextMatch(Number(2), -1, Backward), Number(1));
  EXPECT_EQ(NextMatch(Number(3), -1, Forward), nullptr);
  EXPECT_EQ(NextMatch(Number(1), -1, Backward), nullptr);
  EXPECT_EQ(ThisOrNextMatch(Number(2), -1, Forward), Number(2));
  EXPECT_EQ(ThisOrNextMatch(nullptr, -1, Forward), nullptr);
  EXPECT_EQ(ThisOrNextMatch(nullptr, 3, Forward), nullptr);
}

TEST_F(GroupFilterTest, BackwardFromTheFirstPassingEntryGivesNone) {
  Add({1});
  Add({2});
  Add({3});  // the first entry of group 3
  Add({2});
  Add({3});
  CatalogueEntry* first = ThisOrNextMatch(ListFirst(list), 3, Forward);
  ASSERT_EQ(first, Number(3));
  // Entries 2 and 1 are both tried and rejected; the result is null, not the entry the search
  // began from.
  EXPECT_EQ(NextMatch(first, 3, Backward), nullptr);
  EXPECT_EQ(NextMatch(first, 3, Forward), Number(5));
  EXPECT_EQ(ThisOrNextMatch(Number(4), 3, Backward), Number(3));
  EXPECT_EQ(NextMatch(Number(5), 7, Forward), nullptr);
}

}  // namespace
}  // namespace quibe
