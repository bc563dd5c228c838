#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_context.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/row_text.h"
#include "support/fixed_text.h"
#include "support/memory_source.h"
#include "tests/catalogue/catalogue_files.h"

namespace quibe::testing {

// A scripted host with its system directory as the context's, and one empty list to load.
// The caller has level 10 and the flags A and C unless a test says otherwise; every access
// check the loader asks is recorded.
class LoaderTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t FlagA = 1u << 0;
  static constexpr std::uint32_t FlagB = 1u << 1;
  static constexpr std::uint32_t FlagC = 1u << 2;
  static constexpr std::uint32_t FlagD = 1u << 3;

  LoaderTest() {
    CopyText(context.systemPath, host.SystemDirectory());
    host.user.level = 10;
    host.user.accessFlags = FlagA | FlagC;
    const auto rule = host.accessRule;
    host.accessRule = [this, rule](std::uint16_t level, std::uint32_t flags) {
      checks.emplace_back(level, flags);
      return rule(level, flags);
    };
  }

  ~LoaderTest() override {
    ListDestroy(list);
    EXPECT_EQ(memory.live, 0);
  }

  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
      numbers.push_back(e->number);
    }
    return numbers;
  }

  // The listed entry of that number; fails the test when there is none.
  const CatalogueEntry& Entry(int number) {
    for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
      if (e->number == number) return *e;
    }
    ADD_FAILURE() << "no entry " << number;
    static const CatalogueEntry none{};
    return none;
  }

  // The row that FormatRow makes for these values.
  std::string ExpectedRow(const char* name, std::uint16_t number, std::uint16_t flags) {
    char text[RowTextSize];
    FormatRow(text, name, number, flags, context.colors);
    return text;
  }

  ScriptedHost host;
  CatalogueContext context{host};
  MemorySource memory;
  CatalogueList* list = ListCreate<CatalogueEntry>(memory);
  std::vector<std::pair<std::uint16_t, std::uint32_t>> checks;  // level and required flags
};

}  // namespace quibe::testing
