/*
 * Supplies the tests with scripted input, a list of entries and readers for the result. Add and
 * Press fill the list and the key script, Navigate runs the navigator on them, and Screen replays
 * the collected output into a new grid, which PageSummary, ListColumn and BarRow boil down to
 * short text or a number. Colours must be set before Add, because the row text is formatted there.
 */
#include "tests/ui/ui_fixture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalogue/row_text.h"
#include "ui/list_navigator.h"

namespace quibe::testing {

UiTest::UiTest() { list = ListCreate<CatalogueEntry>(memory); }

UiTest::~UiTest() { ListDestroy(list); }

CatalogueEntry& UiTest::Add(std::uint16_t number, const char* name, std::uint16_t flags,
                            std::uint8_t group) {
  CatalogueEntry entry{};
  entry.number = number;
  entry.flags = flags;
  // Group entries carry 0 whatever group the caller gave.
  entry.groups[0] = (flags & GroupEntry) != 0 ? 0 : group;
  FormatRow(entry.text, name, number, flags, context.colors);
  EXPECT_EQ(ListInsert(list, entry, InsertAtTail), 0);
  // The list's own item, not the local entry, which ends here.
  return list->tail->item;
}

void UiTest::AddAreas(int count) {
  for (int n = 1; n <= count; ++n) {
    // "Area " with ten digits and the closing zero takes exactly 16 bytes, so any positive int
    // fits.
    char name[16];
    std::snprintf(name, sizeof name, "Area %d", n);
    Add(static_cast<std::uint16_t>(n), name);
  }
}

CatalogueEntry& UiTest::Entry(std::uint16_t number) {
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    if (e->number == number) return *e;
  }
  ADD_FAILURE() << "no entry " << number;
  return list->head->item;
}

void UiTest::Press(KeyCode key) {
  // A zero low byte marks an extended key with its scan code above: 0x3B00 becomes 0x3B.
  if ((key & 0xFF) == 0) {
    host.Extended(static_cast<std::uint8_t>(key >> 8));
  } else if (key == KeyEscape) {
    // The pause keeps a lone Escape from joining the next key's bytes into a sequence such as
    // "\x1b[B".
    host.Type("\x1b").Idle(9);
  } else {
    host.Type(std::string(1, static_cast<char>(key)));
  }
}

void UiTest::Press(const char* characters) { host.Type(characters); }

ScreenGrid UiTest::Screen() const {
  ScreenGrid grid;
  grid.Feed(host.output);
  return grid;
}

std::int16_t NavigatorTest::Navigate(std::int16_t kind, std::int16_t groupFilter, bool fresh,
                                     const char* hotkeys) {
  return ListNavigator(context, list, chosen, hotkeys, groupFilter, kind, fresh);
}

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "─";
  return text;
}

namespace {

// The number of a list row "[  41]...", or 0 when the row is blank.
int RowNumber(const std::string& row) {
  int number = 0;
  if (std::sscanf(row.c_str(), "[%d]", &number) != 1) return 0;
  return number;
}

// i starts a run and j goes to its end: 2, 5, 6, 7, 9 gives "2,5-7,9".
std::string Ranges(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ",";
    text += std::to_string(numbers[i]);
    if (j > i) text += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

}  // namespace

std::string PageSummary(const ScreenGrid& grid) {
  std::vector<int> numbers;
  int blank = 0;
  for (int r = 3; r <= 22; ++r) {
    std::string row = grid.Row(r);
    if (row.empty()) {
      ++blank;
    } else if (blank > 0) {
      // Rows must be filled from the top, so a gap returns a text that matches none of the
      // expected summaries.
      return "row " + std::to_string(r) + " written after a blank row";
    } else {
      numbers.push_back(RowNumber(row));
    }
  }
  std::string bottom = grid.Row(23);
  std::size_t open = bottom.find('(');
  std::string mark = open == std::string::npos ? "?" : bottom.substr(open + 1, 4);
  std::string text = numbers.empty() ? "none" : Ranges(numbers);
  if (blank > 0) text += ", " + std::to_string(blank) + " blank";
  return text + ", " + mark;
}

std::string ListColumn(const ScreenGrid& grid, int columns) {
  std::string text;
  for (int r = 3; r <= 22; ++r) {
    std::string row = grid.Row(r);
    // Cut after the given number of characters; UTF-8 continuation bytes do not count.
    int seen = 0;
    std::size_t cut = 0;
    while (cut < row.size()) {
      // The count rises at the first byte of a character, so the cut falls before the next
      // character and not inside one.
      if ((static_cast<unsigned char>(row[cut]) & 0xC0) != 0x80 && seen++ == columns) break;
      ++cut;
    }
    text += row.substr(0, cut) + "\n";
  }
  return text;
}

int BarRow(const ScreenGrid& grid) {
  int found = 0;
  for (int r = 1; r <= ScreenGrid::Rows; ++r) {
    // 0 means no bar; a second one gives -1, which then stays.
    if (grid.LookAt(1, r) == "\x1b[1;44;33m") found = found == 0 ? r : -1;
  }
  return found;
}

std::string NumberField(const CatalogueEntry& entry) {
  return std::string(entry.text, NumberFieldLength(entry.number));
}

std::string Bar(int number) {
  char text[64];
  // %4d pads 7 to four places and lets 12345 grow to five.
  std::snprintf(text, sizeof text, "\x1b[1;44;33m[\x1b[1;44;37m%4d\x1b[1;44;33m]\x1b[1;40;37m",
                number);
  return text;
}

std::string At(int column, int row) {
  // The column comes first in the call but second in the sequence: At(5, 3) gives "\x1b[3;5H".
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace quibe::testing
