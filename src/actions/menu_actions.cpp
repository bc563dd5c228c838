#include "actions/menu_actions.h"
