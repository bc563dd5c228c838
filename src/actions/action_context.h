#pragma once

#include "actions/menu_action.h"
#include "ui/ui_context.h"

namespace quibe {

inline constexpr unsigned ActionDataSize = 2048;  // 2,047 characters and the terminator

// The module-wide values of the actions.
struct ActionContext : UiContext {
  explicit ActionContext(Host& h) : UiContext(h) {}
  ActionSettings actions;
  char actionData[ActionDataSize] = "";  // the data text of the last scoped action
};

}  // namespace quibe
