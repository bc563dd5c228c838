/*
 * Builds the area list that the action tests run on, and the exact bytes their screen output is
 * compared with. Rows are composed when an area is added. Tagging later sets the flag and lets
 * UpdateTagLook bring the colour byte and the shared count into line.
 */
#include "tests/actions/action_fixture.h"

#include "catalogue/row_text.h"
#include "ui/screen_layout.h"

namespace quibe::testing {

ActionTest::ActionTest() { list = ListCreate<CatalogueEntry>(memory); }

ActionTest::~ActionTest() { ListDestroy(list); }

CatalogueEntry& ActionTest::Add(std::uint16_t number, const char* name, std::uint16_t flags,
                                std::uint8_t group) {
  CatalogueEntry entry{};
  entry.number = number;
  entry.flags = flags;
  entry.groups[0] = group;
  // Tagged passed in flags would not raise taggedCount; Tag does both.
  FormatRow(entry.text, name, number, flags, context.colors);
  EXPECT_EQ(ListInsert(list, entry, InsertAtTail), 0);
  return list->tail->item;
}

CatalogueEntry& ActionTest::Entry(std::uint16_t number) {
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    if (e->number == number) return *e;
  }
  // An unknown number fails the test but still returns the head's item, so the list must not be
  // empty.
  ADD_FAILURE() << "no area " << number;
  return list->head->item;
}

void ActionTest::Tag(std::initializer_list<std::uint16_t> numbers) {
  for (std::uint16_t number : numbers) {
    CatalogueEntry& area = Entry(number);
    // The bit comes first because UpdateTagLook reads it. Tagging an area twice would count it
    // twice.
    area.flags |= Tagged;
    UpdateTagLook(context, area);
  }
}

std::vector<std::uint16_t> ActionTest::TaggedNumbers() {
  std::vector<std::uint16_t> numbers;
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    if ((e->flags & Tagged) != 0) numbers.push_back(e->number);
  }
  return numbers;
}

void ActionTest::PressEscape() { host.Type("\x1b").Idle(9); }

// The sequence puts the row first, so At(1, 24) gives ESC[24;1H.
std::string At(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Prompt(int index) { return At(1, 24) + "\x1b[K" + PromptLines[index]; }

std::string Message(const char* text) {
  return At(1, 24) + "\x1b[K" + text +
         " \x1b[1;37mP\x1b[0;36mr\x1b[1;34me\x1b[0;34mss (\x1b[1;37mEnter\x1b[0;34m) "
         "\x1b[1;37mt\x1b[0;36mo \x1b[1;37mc\x1b[0;36mo\x1b[1;34mn\x1b[0;34mtinue\x1b[0;36m..."
         "\t";
}

}  // namespace quibe::testing
