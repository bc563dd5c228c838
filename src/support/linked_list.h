#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "support/memory_source.h"

namespace quibe {

// A counted, doubly linked list that keeps its own byte-for-byte copy of every item. Items
// are handed out as the address of their copy; the node's links sit just before it.
template <typename T>
struct ListNode {
  ListNode* prev;
  ListNode* next;
  T item;
};

template <typename T>
struct LinkedList {
  std::uint16_t count;
  ListNode<T>* head;
  ListNode<T>* tail;
  MemorySource* memory;  // where the header and the nodes come from
};

// Insert modes; every value other than InsertAtHead and InsertSorted appends at the tail.
inline constexpr std::int16_t InsertAtHead = 1;
inline constexpr std::int16_t InsertAtTail = 2;
inline constexpr std::int16_t InsertSorted = 3;

// Ranks the new item's copy (first) against a listed item (second); the new item goes before
// the first listed item for which this is above 0.
template <typename T>
using ListCompare = std::int16_t (*)(const T* newItem, const T* listedItem);
template <typename T>
using ListRelease = void (*)(T* item);

namespace list_detail {
template <typename T>
ListNode<T>* NodeOf(T* item) {
  static_assert(std::is_standard_layout_v<ListNode<T>>);
  // The node's address is worked out as a number: stepping a pointer back out of the item
  // makes optimising compilers believe it leaves the item's bounds.
  return reinterpret_cast<ListNode<T>*>(reinterpret_cast<std::uintptr_t>(item) -
                                        offsetof(ListNode<T>, item));
}
}  // namespace list_detail

// A new empty list, or nullptr when memory is short.
template <typename T>
LinkedList<T>* ListCreate(MemorySource& memory) {
  auto* list = static_cast<LinkedList<T>*>(Allocate(memory, sizeof(LinkedList<T>)));
  if (list == nullptr) return nullptr;
  *list = LinkedList<T>{0, nullptr, nullptr, &memory};
  return list;
}

// Adds a copy of item; 0 when added, -1 when the list is absent or memory is short (the list
// is then unchanged).
template <typename T>
std::int16_t ListInsert(LinkedList<T>* list, const T& item, std::int16_t mode,
                        ListCompare<T> compare = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (list == nullptr) return -1;
  auto* node = static_cast<ListNode<T>*>(Allocate(*list->memory, sizeof(ListNode<T>)));
  if (node == nullptr) return -1;
  std::memcpy(static_cast<void*>(&node->item), &item, sizeof(T));
  node->prev = nullptr;
  node->next = nullptr;
  if (list->count == 0) {
    list->head = list->tail = node;
  } else if (mode == InsertAtHead) {
    node->next = list->head;
    list->head->prev = node;
    list->head = node;
  } else {
    ListNode<T>* before = nullptr;
    if (mode == InsertSorted && compare != nullptr) {
      for (ListNode<T>* listed = list->head; listed != nullptr; listed = listed->next) {
        if (compare(&node->item, &listed->item) > 0) {
          before = listed;
          break;
        }
      }
    }
    if (before != nullptr) {
      node->next = before;
      node->prev = before->prev;
      if (before->prev != nullptr) {
        before->prev->next = node;
      } else {
        list->head = node;
      }
      before->prev = node;
    } else {
      node->prev = list->tail;
      list->tail->next = node;
      list->tail = node;
    }
  }
  ++list->count;
  return 0;
}

// Frees every node, from the first, calling release (when given) on each item first; then
// frees the header. Does nothing for an absent list.
template <typename T>
void ListDestroy(LinkedList<T>* list, ListRelease<T> release = nullptr) {
  if (list == nullptr) return;
  MemorySource& memory = *list->memory;
  for (ListNode<T>* node = list->head; node != nullptr;) {
    ListNode<T>* next = node->next;
    if (release != nullptr) release(&node->item);
    Release(memory, node);
    node = next;
  }
  Release(memory, list);
}

template <typename T>
T* ListFirst(LinkedList<T>* list) {
  return list != nullptr && list->head != nullptr ? &list->head->item : nullptr;
}

// The step functions: the item after or before the given one, or nullptr at the end.
template <typename T>
T* ListNext(T* item) {
  ListNode<T>* next = list_detail::NodeOf(item)->next;
  return next != nullptr ? &next->item : nullptr;
}

template <typename T>
T* ListPrev(T* item) {
  ListNode<T>* prev = list_detail::NodeOf(item)->prev;
  return prev != nullptr ? &prev->item : nullptr;
}

}  // namespace quibe
