#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/catalogue_list.h"
#include "catalogue/group_filter.h"
#include "support/memory_source.h"
#include "tests/host/screen_grid.h"
#include "tests/host/scripted_host.h"
#include "ui/key_code.h"
#include "ui/ui_context.h"

namespace quibe::testing {

// A scripted host, the interface's context over it and one list of catalogue rows.
class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  // Appends an area (or, with GroupEntry in flags, a group) whose row is composed as the
  // loaders compose it.
  CatalogueEntry& Add(std::uint16_t number, const char* name, std::uint16_t flags = 0,
                      std::uint8_t group = 1);
  // Areas 1 to count named "Area N", all in group 1.
  void AddAreas(int count);
  CatalogueEntry& Entry(std::uint16_t number);  // the listed entry of that number

  // Scripts one key as the caller's terminal sends it: cursor keys as extended scan codes,
  // a lone Escape followed by the wait that makes it one.
  void Press(KeyCode key);
  void Press(const char* characters);

  // The screen as it stands after all output so far.
  ScreenGrid Screen() const;

  ScriptedHost host;
  UiContext context{host};
  MemorySource memory;
  CatalogueList* list = nullptr;
};

// Runs of the list navigator over the fixture's list.
class NavigatorTest : public UiTest {
 protected:
  std::int16_t Navigate(std::int16_t kind = AreaList, std::int16_t groupFilter = -1,
                        bool fresh = true, const char* hotkeys = "HhSsEeTtGg");

  CatalogueEntry* chosen = nullptr;
};

// Visible texts of screen parts, for comparing screens.
std::string Lines(int count);  // count frame line characters
// The page on rows 3 to 22 in short: the numbers shown as ranges, the blank rows at the foot
// and the bottom mark, e.g. "41-45, 15 blank, end.".
std::string PageSummary(const ScreenGrid& grid);
// The rows 3 to 22 cut to their first columns, one a line.
std::string ListColumn(const ScreenGrid& grid, int columns = 16);
// The row whose first column has the highlight bar's look; 0 for none, -1 for several.
int BarRow(const ScreenGrid& grid);
// The first bytes of a row text: its number field with its colour bytes.
std::string NumberField(const CatalogueEntry& entry);
// The highlight bar for a number, as MoveHighlight writes it.
std::string Bar(int number);
// Cursor to (column, row) as the scripted host records it.
std::string At(int column, int row);

}  // namespace quibe::testing
