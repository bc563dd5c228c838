#pragma once

#include <cstdint>

#include "catalogue/catalogue_list.h"
#include "ui/ui_context.h"

namespace quibe {

// Results of ListNavigator besides a hotkey's character code.
inline constexpr std::int16_t NavEscape = 0;
inline constexpr std::int16_t NavChosen = 1;
inline constexpr std::int16_t NavEmpty = 2;

// Shows list as a paged lightbar list through the group filter and returns when the caller
// presses Escape (NavEscape), Enter (NavChosen, chosen = the highlighted entry) or one of the
// hotkeys (its character code, chosen = the highlighted entry). NavEmpty when no entry passes
// the filter, after telling the caller so. fresh starts at the first passing entry; otherwise
// the run resumes at the context's saved position when one is saved.
std::int16_t ListNavigator(UiContext& context, CatalogueList* list, CatalogueEntry*& chosen,
                           const char* hotkeys, std::int16_t groupFilter, std::int16_t listKind,
                           bool fresh);

// Writes the question and the Yes/No choice; 1 for Enter, Y or y, 0 for N or n.
std::int16_t AskYesNo(UiContext& context, const char* question);

}  // namespace quibe
