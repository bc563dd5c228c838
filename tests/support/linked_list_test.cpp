/*
 * Checks the doubly linked list's insert modes, its walking functions, its copying of items and
 * its release of memory. Most tests use a fixture that creates a list from a counting MemorySource
 * and, after the test, destroys it and expects no live allocation. Keys walks the list in both
 * directions while it collects the keys, so a check of the order also checks the links.
 */
#include "support/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace quibe {
namespace {

// The key decides the order; the tag tells apart two items with the same key.
struct Item {
  std::int16_t key;
  char tag;
};

// A positive result puts the new item ahead of the listed one. With 5 and 3 listed, a new 4 gives
// -1 against 5 and 1 against 3, so it lands between them.
std::int16_t NewMinusListed(const Item* newItem, const Item* listedItem) {
  return static_cast<std::int16_t>(newItem->key - listedItem->key);
}

// The returned 0 only satisfies the signature; being called at all is the failure.
std::int16_t NeverCalled(const Item*, const Item*) {
  ADD_FAILURE() << "compared while the list was empty";
  return 0;
}

// Walks the list both ways and checks the links agree with each other and with count.
std::vector<int> Keys(LinkedList<Item>* list) {
  std::vector<int> forward;
  // Remembered from the forward walk, so the backward walk does not rely on the list's tail, which
  // is compared with it below.
  Item* last = nullptr;
  for (Item* item = ListFirst(list); item != nullptr; item = ListNext(item)) {
    forward.push_back(item->key);
    last = item;
  }
  std::vector<int> backward;
  for (Item* item = last; item != nullptr; item = ListPrev(item)) backward.push_back(item->key);
  EXPECT_EQ(std::vector<int>(backward.rbegin(), backward.rend()), forward);
  EXPECT_EQ(list->count, forward.size());
  EXPECT_EQ(list->head == nullptr, forward.empty());
  EXPECT_EQ(list->tail == nullptr, forward.empty());
  if (list->head != nullptr) {
    EXPECT_EQ(list->head->prev, nullptr);
    EXPECT_EQ(list->tail->next, nullptr);
    // Compares addresses, as a different node with an equal key would otherwise pass.
    EXPECT_EQ(&list->tail->item, last);
  }
  return forward;
}

class LinkedListTest : public ::testing::Test {
 protected:
  // The list must go first: its header and nodes count as live until then.
  void TearDown() override {
    ListDestroy(list);
    EXPECT_EQ(memory.live, 0);
  }
  // A failed insert ends this helper, not the test that called it.
  void Insert(std::vector<int> keys, std::int16_t mode, ListCompare<Item> compare = nullptr) {
    for (int key : keys) {
      ASSERT_EQ(ListInsert(list, Item{static_cast<std::int16_t>(key), 'x'}, mode, compare), 0);
    }
  }
  // Declared before the list, whose initializer already uses it.
  MemorySource memory;
  LinkedList<Item>* list = ListCreate<Item>(memory);
};

// The modes 0, 7 and -1 must append just as InsertAtTail does.
TEST_F(LinkedListTest, InsertModesPlaceTheNewItem) {
  struct Case {
    std::int16_t mode;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {InsertAtHead, {3, 2, 1}}, {InsertAtTail, {1, 2, 3}}, {0, {1, 2, 3}}, {7, {1, 2, 3}},
      {-1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // The old list is destroyed before the pointer is replaced, or its memory would still be live
    // at TearDown.
    ListDestroy(list);
    list = ListCreate<Item>(memory);
    Insert({1, 2, 3}, c.mode);
    EXPECT_EQ(Keys(list), c.expected);
  }
}

TEST_F(LinkedListTest, SortedInsertKeepsFallingOrderAndPutsEqualsBehind) {
  // The first item goes in without a single comparison.
  ASSERT_EQ(ListInsert(list, Item{5, 'a'}, InsertSorted, NeverCalled), 0);
  Insert({3, 4}, InsertSorted, NewMinusListed);
  EXPECT_EQ(Keys(list), (std::vector<int>{5, 4, 3}));

  // Comparing 4 with 4 gives 0, which does not put the new item ahead: tag 'b' must follow the
  // older 'x'.
  ASSERT_EQ(ListInsert(list, Item{4, 'b'}, InsertSorted, NewMinusListed), 0);
  Item* four = ListNext(ListFirst(list));
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->tag, 'x');
  EXPECT_EQ(ListNext(four)->key, 4);
  EXPECT_EQ(ListNext(four)->tag, 'b');

  // Above every listed item: the new head; below them all: the new tail.
  Insert({9, 1}, InsertSorted, NewMinusListed);
  EXPECT_EQ(Keys(list), (std::vector<int>{9, 5, 4, 4, 3, 1}));
}

TEST_F(LinkedListTest, FailedInsertLeavesTheListAsItWas) {
  Insert({1, 2}, InsertAtTail);
  ListNode<Item>* head = list->head;
  ListNode<Item>* tail = list->tail;
  std::int64_t live = memory.live;
  for (std::int16_t mode : {InsertAtHead, InsertAtTail, InsertSorted}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Makes the next allocation fail, which is the new node's. In the first round the header and
    // two nodes make three allocations, so failAt is 4.
    memory.failAt = memory.allocations + 1;
    EXPECT_EQ(ListInsert(list, Item{3, 'x'}, mode, NewMinusListed), -1);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->head, head);
    EXPECT_EQ(list->tail, tail);
    EXPECT_EQ(memory.live, live);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 2}));
  }
  // The next allocation works again.
  EXPECT_EQ(ListInsert(list, Item{3, 'x'}, InsertAtTail), 0);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 3}));
}

// A failed ListCreate gives a null list, which the other functions accept. The fixture is not used
// because its list is created before the test body could set failAt.
TEST(LinkedListAbsentTest, NoListMeansNothingIsDone) {
  MemorySource memory;
  memory.failAt = 1;
  LinkedList<Item>* list = ListCreate<Item>(memory);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(ListInsert(list, Item{1, 'x'}, InsertAtTail), -1);
  EXPECT_EQ(ListFirst(list), nullptr);
  ListDestroy(list);
  EXPECT_EQ(memory.live, 0);
}

// Records the allocations still live at each release, which shows whether a node was freed too
// early.
struct ReleaseLog {
  std::vector<int> keys;
  std::vector<std::int64_t> liveAtRelease;
  MemorySource* memory = nullptr;
};
ReleaseLog* releaseLog = nullptr;  // the release function has no context of its own

// Releasing 7 sees the header and three nodes, 4 in all. Its node is freed before 8 is released,
// so the next counts are 3 and 2.
TEST(LinkedListDestroyTest, ReleasesEachItemFirstToLastBeforeItsNodeIsFreed) {
  MemorySource memory;
  ReleaseLog log;
  log.memory = &memory;
  releaseLog = &log;
  LinkedList<Item>* list = ListCreate<Item>(memory);
  for (std::int16_t key : {7, 8, 9}) ASSERT_EQ(ListInsert(list, Item{key, 'x'}, InsertAtTail), 0);
  ASSERT_EQ(memory.live, 4);  // the header and three nodes

  // The plus turns the lambda into a plain function pointer. That allows no captures, hence the
  // global log.
  ListDestroy(
      list, +[](Item* item) {
        releaseLog->keys.push_back(item->key);
        releaseLog->liveAtRelease.push_back(releaseLog->memory->live);
      });
  // The log is local to this test, so the global must not outlive it.
  releaseLog = nullptr;
  EXPECT_EQ(log.keys, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(log.liveAtRelease, (std::vector<std::int64_t>{4, 3, 2}));
  EXPECT_EQ(memory.live, 0);
}

TEST_F(LinkedListTest, StepFunctionsStopAtTheEnds) {
  EXPECT_EQ(ListFirst(list), nullptr);
  Insert({1}, InsertAtTail);
  Item* only = ListFirst(list);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(ListNext(only), nullptr);
  EXPECT_EQ(ListPrev(only), nullptr);
  Insert({2}, InsertAtTail);
  Item* last = ListNext(ListFirst(list));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(ListNext(last), nullptr);
  EXPECT_EQ(ListPrev(ListFirst(list)), nullptr);
  EXPECT_EQ(ListPrev(last), ListFirst(list));
}

// ListFirst and ListNext give pointers to the stored items, so a change made through them stays in
// the list.
TEST_F(LinkedListTest, ItemsAreCopiesChangedInPlace) {
  Item original{1, 'a'};
  ASSERT_EQ(ListInsert(list, original, InsertAtTail), 0);
  Insert({2}, InsertAtTail);
  original.tag = 'z';  // the list holds its own copy
  EXPECT_EQ(ListFirst(list)->tag, 'a');

  ListFirst(list)->tag = 'b';
  ListNext(ListFirst(list))->key = 20;
  EXPECT_EQ(ListFirst(list)->tag, 'b');
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 20}));
}

}  // namespace
}  // namespace quibe
