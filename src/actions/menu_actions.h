#pragma once

#include <cstdint>

#include "actions/action_context.h"
#include "catalogue/catalogue_list.h"

namespace quibe {

// The answer to the scope question.
using SearchScope = std::int16_t;
inline constexpr SearchScope ScopeIgnore = 1;  // all areas: "*"
inline constexpr SearchScope ScopeArea = 2;    // the chosen area only
inline constexpr SearchScope ScopeGroup = 3;   // every area of the filter's group
inline constexpr SearchScope ScopeTagged = 4;  // every tagged area
inline constexpr SearchScope ScopeCancel = -1;

// Asks which areas an action covers; refuses Tagged with nothing tagged and Group with no
// group chosen, and asks again.
SearchScope AskSearchScope(ActionContext& context, std::int16_t groupFilter);

// Appends the scope's selection to the action data. A piece that no longer fits stops the
// selection there, so the text is never cut inside a number.
void AppendScopeAreas(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                      std::int16_t groupFilter, SearchScope scope);

// Composes the action's data text (its Data, a blank, the selection) and runs its function.
void RunScopedAction(ActionContext& context, const MenuAction& action, CatalogueList* list,
                     const CatalogueEntry& chosen, std::int16_t groupFilter, SearchScope scope);

// The T hotkey: upload, or download of a scope.
void TransferFiles(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                   std::int16_t groupFilter);

// The E hotkey: the edit-tags function with its Data as stored.
void RunEditTags(ActionContext& context);

}  // namespace quibe
