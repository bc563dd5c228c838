#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "actions/action_context.h"
#include "catalogue/catalogue_list.h"
#include "support/memory_source.h"
#include "tests/host/scripted_host.h"

namespace quibe::testing {

// A scripted host, the actions' context over it and one area list.
class ActionTest : public ::testing::Test {
 protected:
  ActionTest();
  ~ActionTest() override;

  // Appends an area of one group (or, with AllGroups in flags, of every group), its row
  // composed as the area loader composes it.
  CatalogueEntry& Add(std::uint16_t number, const char* name, std::uint16_t flags = 0,
                      std::uint8_t group = 1);
  CatalogueEntry& Entry(std::uint16_t number);  // the listed area of that number
  // Tags the areas as Space does: the bit, the name's colour byte and the count.
  void Tag(std::initializer_list<std::uint16_t> numbers);
  std::vector<std::uint16_t> TaggedNumbers();  // in list order

  void PressEscape();  // a lone Escape and the wait that makes it one

  ScriptedHost host;
  ActionContext context{host};
  MemorySource memory;
  CatalogueList* list = nullptr;
};

// Row 24 cleared and the prompt line of that index written, as the scripted host records it.
std::string Prompt(int index);
// Row 24 cleared, the message and the continue prompt, and the wait for Enter.
std::string Message(const char* text);
std::string At(int column, int row);

inline constexpr const char* NothingTagged =
    "\x1b[0;36mS\x1b[1;37morry\x1b[0;36m, y\x1b[1;37mou \x1b[0;36md\x1b[1;37mon\x1b[0;36m'"
    "\x1b[1;37mt \x1b[0;36mh\x1b[1;37mave \x1b[0;36ma\x1b[1;37mny \x1b[0;36mt\x1b[1;37magged "
    "\x1b[0;36ma\x1b[1;37mreas\x1b[0;36m.";
inline constexpr const char* NoGroup =
    "\x1b[0;36mS\x1b[1;37morry\x1b[0;36m, y\x1b[1;37mou \x1b[0;36mh\x1b[1;37maven\x1b[0;36m'"
    "\x1b[1;37mt \x1b[0;36ms\x1b[1;37melected \x1b[0;36ma g\x1b[1;37mroup\x1b[0;36m.";
inline constexpr const char* NotFound =
    "\x1b[1;37mS\x1b[1;31mearch \x1b[1;37ms\x1b[1;31mtring \x1b[1;33mnot \x1b[1;37mf"
    "\x1b[1;31mound.";

}  // namespace quibe::testing
