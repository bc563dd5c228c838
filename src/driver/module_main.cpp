#include "driver/module_main.h"
