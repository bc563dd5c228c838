// The whole module: random options, settings variants, keys and line input over a fixed small
// board, through the scripted host until the caller leaves or hangs up.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/record_codec.h"
#include "driver/module_main.h"
#include "fuzz/fuzz_host.h"
#include "host/caller_gone.h"
#include "ui/key_code.h"

namespace quibe::fuzzing {
namespace {

using board::AreaFields;
using board::GroupFields;

// Five groups (3 hidden by its level, 4 without areas of its own) and 27 areas: more than a
// page with every area shown, names of every length, "%" and control bytes among them, one
// hidden area.
std::string GroupBytes() {
  std::vector<GroupFields> groups = {{"Utilities", 0, 0, 0},
                                     {"Games", 0, 0, 0},
                                     {"Sysop only", 100, 0, 0},
                                     {"Empty group", 0, 0, 0},
                                     {"100% %s%n \x01\x04\x1b[2J", 0, 0, 0}};
  return board::GroupFileBytes(groups);
}

std::string AreaBytes() {
  std::vector<AreaFields> areas;
  for (int n = 1; n <= 27; ++n) {
    AreaFields area;
    area.name = "Area " + std::to_string(n);
    area.groups = {static_cast<std::uint8_t>(n % 3 + 1), 0, 0, 0};
    areas.push_back(area);
  }
  areas[3].name = std::string(64, 'L');
  areas[4].name = std::string(239, 'M');  // fills the field, no zero byte
  areas[5].name = "Rates: 100% %s %n %x\t\r\n";
  areas[6].allGroups = 1;
  areas[6].level = 5;    // a caller of level 0 does not see it: group 4 then has no areas
  areas[7].level = 100;  // hidden
  areas[8].cdRom = areas[8].markF = areas[8].markN = 1;
  areas[9].groups = {5, 1, 2, 0};
  areas[10].name = "";  // an empty slot
  return board::AreaFileBytes(areas);
}

const char* const SettingsVariants[] = {
    nullptr,  // no settings file
    "[Keyword]\nData=/K\n[Filename]\nData=/F\n[List]\nData=/L\n[Send]\nData=/S\n"
    "[Receive]\nData=/R\n[EditTags]\nData=/E\n",
    "[Keyword]\nNoParam=True\nData=%s%n\n[List]\nNoParam=1\n[Send]\nNoParam=True\nData=x\n",
    "[Colors]\nBracket=1\nDigits=2\nLeadDot=3\nFillDot=5\nNameText=6\nTaggedText=7\n",
    // Data far longer than its 127 characters, and every function number at its edge.
    "[Send]\nData=%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n"
    "%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n%s%n\n"
    "Function=-32768\n[List]\nFunction=99999\nData=\xff\xfe\x01\t\n[Keyword]\nFunction=0\n",
};

// The keys a caller presses, as the terminal sends them; a few bytes of the input pick each.
void TakeKey(FuzzedDataProvider& input, FuzzHost& host) {
  static constexpr const char* Letters = "HhSsEeTtGgIiAaFfKkDdUuYyNnRrQ0123456789 \r";
  static constexpr std::uint8_t Scans[] = {0x47, 0x48, 0x4B, 0x4D, 0x4F, 0x50, 0x52, 0x53, 0x49};
  switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0:
    case 1:
    case 2:
      host.Type(std::string(
          1, Letters[input.ConsumeIntegralInRange<std::size_t>(0, std::strlen(Letters) - 1)]));
      break;
    case 3:
    case 4:
      host.Extended(Scans[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Scans) - 1)]);
      break;
    case 5:
      host.Type("\x1b").Idle(9);  // a lone Escape
      break;
    case 6:
      host.Type(std::string("\x1b[") + "ABCDHKRSZ"[input.ConsumeIntegralInRange(0, 8)]);
      break;
    case 7:
      host.Local(static_cast<std::uint16_t>(
          Scans[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Scans) - 1)] << 8));
      break;
    case 8:
      host.lines.push_back(input.ConsumeRandomLengthString(70));
      break;
    default:
      host.Type(std::string(1, static_cast<char>(input.ConsumeIntegral<std::uint8_t>())));
      break;
  }
}

// The menu command's words, and the caller: without ANSI, or of level 0, now and then.
std::vector<std::string> TakeOptions(FuzzedDataProvider& input, FuzzHost& host) {
  std::vector<std::string> words;
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  if ((flags & 192) == 192) host.user.optionFlags = 0;
  if ((flags & 192) == 128) host.user.level = 0;
  if (flags & 1) words.push_back("-a");
  if (flags & 2) words.push_back("/G");
  if (flags & 4) words.push_back("-c");
  if (flags & 8) words.push_back("-u");
  if (flags & 16) words.push_back("-n" + std::to_string(input.ConsumeIntegralInRange(-2, 6)));
  if (flags & 32) words.push_back("-x");
  return words;
}

bool Listed(CatalogueList* list, long number) {
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    if (e->number == number) return true;
  }
  return false;
}

// Every "+N" of a data text names an area of the list (no Data of the settings holds one).
bool SelectionNamesListedAreas(const std::string& text, CatalogueList* areas) {
  for (std::size_t plus = text.find('+'); plus != std::string::npos;
       plus = text.find('+', plus + 1)) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str() + plus + 1, &end, 10);
    if (end == text.c_str() + plus + 1) continue;  // no number after it
    if (*end != ' ' || !Listed(areas, number)) return false;
  }
  return true;
}

int CountTagged(CatalogueList* list) {
  int count = 0;
  for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
    if ((e->flags & Tagged) != 0) ++count;
  }
  return count;
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe;
  using namespace quibe::fuzzing;
  static const std::string groupBytes = GroupBytes();
  static const std::string areaBytes = AreaBytes();

  FuzzedDataProvider input(data, size);
  FuzzHost host;
  host.user.level = 10;
  testing::WriteBytes(host.PathOf("FGROUPS.PB"), groupBytes);
  testing::WriteBytes(host.PathOf("FILECFG.PRO"), areaBytes);
  const char* settings = SettingsVariants[input.ConsumeIntegralInRange<std::size_t>(
      0, std::size(SettingsVariants) - 1)];
  if (settings != nullptr) testing::WriteBytes(host.PathOf("QUIBE.INI"), settings);
  std::vector<std::string> words = TakeOptions(input, host);
  const bool failAllocation = input.ConsumeIntegralInRange(0, 15) == 0;
  const auto failAt = input.ConsumeIntegralInRange<std::int64_t>(1, 40);
  while (input.remaining_bytes() > 0) TakeKey(input, host);

  ModuleContext context(host);
  if (failAllocation) context.memory.failAt = failAt;
  host.onMenuFunction = [&](std::int16_t, const std::string& text) {
    FUZZ_CHECK(text.size() <= 2047);
    FUZZ_CHECK(context.taggedCount == CountTagged(context.areas));
    FUZZ_CHECK(SelectionNamesListedAreas(text, context.areas));
  };

  words.insert(words.begin(), host.dir.path + "\\QUIBE.PEX");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  try {
    const std::int16_t result = ModuleMain(context, static_cast<int>(words.size()), argv.data());
    FUZZ_CHECK(result == 0 || result == 1);
  } catch (const CallerGone&) {
    // The caller hung up; the end sequence has run on the way out.
  }

  if (std::getenv("QUIBE_FUZZ_TRACE") != nullptr) {
    // For reading a crash input: what the caller got from the module.
    std::fprintf(stderr, "options:");
    for (const std::string& word : words) std::fprintf(stderr, " %s", word.c_str());
    std::fprintf(stderr, "\n%zu output bytes, %zu menu calls\n", host.output.size(),
                 host.menuCalls.size());
    for (const testing::MenuCall& call : host.menuCalls) {
      std::fprintf(stderr, "  function %d \"%s\"\n", call.function, call.data.c_str());
    }
  }

  // However the run ended: lists freed, hook removed, activity file gone, screen kept.
  FUZZ_CHECK(context.memory.live == 0);
  FUZZ_CHECK(context.groups == nullptr && context.areas == nullptr);
  FUZZ_CHECK(!host.HandlerInstalled());
  // Only groups and areas the caller could see are stored: groups 1, 2, 4 and 5; every area
  // but the hidden 8 and the empty slot 11.
  const std::int16_t group = host.user.fileGroup;
  const std::int16_t area = host.user.fileArea;
  FUZZ_CHECK(group == 0 || group == 1 || group == 2 || group == 4 || group == 5);
  FUZZ_CHECK(area >= 0 && area <= 27 && area != 8 && area != 11);
  FUZZ_CHECK(!testing::FileExists(host.PathOf("USERDOES.1")));
  CheckOnScreen(host.output);
  return 0;
}
