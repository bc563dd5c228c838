// The catalogue: random FGROUPS.PB and FILECFG.PRO bytes loaded for a random caller, and the
// first two pages of each list drawn through the scripted host.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "catalogue/area_loader.h"
#include "catalogue/group_filter.h"
#include "catalogue/group_loader.h"
#include "catalogue/row_text.h"
#include "fuzz/fuzz_host.h"
#include "support/fixed_text.h"
#include "ui/screen_layout.h"

namespace quibe::fuzzing {
namespace {

constexpr std::uint16_t AreaMarks = AllGroups | MarkF | CdRom | MarkN;

// Every row: numbers rising within the file's record count, the flags a loader can give, and
// 79 visible columns with the name's colour byte in its place.
void CheckRows(const UiContext& context, CatalogueList* list, bool groups, std::size_t fileSize,
               std::size_t recordSize) {
  int previous = 0;
  std::size_t count = 0;
  for (CatalogueEntry* entry = ListFirst(list); entry != nullptr; entry = ListNext(entry)) {
    ++count;
    FUZZ_CHECK(entry->number > previous);
    FUZZ_CHECK(entry->number <= fileSize / recordSize);
    previous = entry->number;
    if (groups) {
      FUZZ_CHECK(entry->flags == (GroupEntry | AllGroups));
    } else {
      FUZZ_CHECK((entry->flags & ~AreaMarks) == 0);
    }
    FUZZ_CHECK(::strnlen(entry->text, RowTextSize) < RowTextSize);
    FUZZ_CHECK(std::strlen(entry->text) == 88);
    FUZZ_CHECK(VisibleColumns(entry->text) == 79);
    FUZZ_CHECK(entry->text[RowNameColorIndex] == static_cast<char>(context.colors.NameText));
  }
  FUZZ_CHECK(count == list->count);
}

// A file of zero bytes up to offset (a hole, cheap to make), then bytes.
void WriteAfterHole(const std::string& path, std::size_t offset, const std::string& bytes) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FUZZ_CHECK(file != -1);
  FUZZ_CHECK(::ftruncate(file, static_cast<off_t>(offset)) == 0);
  FUZZ_CHECK(::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
             static_cast<ssize_t>(bytes.size()));
  ::close(file);
}

// The list screen with its first page, then the page after it, as the navigator draws them.
void DrawTwoPages(UiContext& context, CatalogueList* list, std::int16_t kind,
                  std::int16_t groupFilter) {
  DrawScreenFrame(context, kind);
  CatalogueEntry* top = ThisOrNextMatch(ListFirst(list), groupFilter, Forward);
  int blankRows = 0;
  CatalogueEntry* bottom = DrawPage(context, top, blankRows, groupFilter);
  FUZZ_CHECK(blankRows >= 0 && blankRows <= PageRows);
  ShowPrompt(context, kind);
  if (top == nullptr) return;
  MoveHighlight(context, nullptr, 0, *top, FirstListRow);
  CatalogueEntry* next = NextMatch(bottom, groupFilter, Forward);
  if (next == nullptr) return;
  DrawPage(context, next, blankRows, groupFilter);
  MoveHighlight(context, nullptr, 0, *next, FirstListRow);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe;
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  FuzzHost host;
  host.user.level = input.ConsumeIntegral<std::uint16_t>();
  host.user.accessFlags = input.ConsumeIntegral<std::uint32_t>();
  const auto groupFilter = input.ConsumeIntegral<std::int16_t>();
  const bool writeGroups = input.ConsumeProbability<float>() > 0.05f;
  const bool writeAreas = input.ConsumeProbability<float>() > 0.05f;
  // Now and then the areas follow some 10,000 empty slots, so that they get five-digit numbers.
  const bool farOn = input.ConsumeIntegralInRange(0, 15) == 0;
  const std::size_t emptySlots = farOn ? input.ConsumeIntegralInRange(9900, 12000) : 0;
  const std::string groupBytes =
      input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, size));
  const std::string areaRecords = input.ConsumeRemainingBytesAsString();
  const std::size_t areaFileSize = emptySlots * AreaRecordSize + areaRecords.size();
  if (writeGroups) testing::WriteBytes(host.PathOf("FGROUPS.PB"), groupBytes);
  if (writeAreas)
    WriteAfterHole(host.PathOf("FILECFG.PRO"), emptySlots * AreaRecordSize, areaRecords);

  UiContext context(host);
  CopyText(context.systemPath, host.SystemDirectory());
  MemorySource memory;
  CatalogueList* groups = ListCreate<CatalogueEntry>(memory);
  CatalogueList* areas = ListCreate<CatalogueEntry>(memory);
  FUZZ_CHECK(groups != nullptr && areas != nullptr);

  const std::int16_t groupStatus = LoadGroups(context, groups);
  const std::int16_t areaStatus = LoadAreas(context, areas);
  FUZZ_CHECK((groupStatus == -1) == !writeGroups);
  FUZZ_CHECK((areaStatus == -1) == !writeAreas);
  FUZZ_CHECK(host.output.empty());  // loading writes nothing, whatever the files hold
  CheckRows(context, groups, true, groupBytes.size(), GroupRecordSize);
  CheckRows(context, areas, false, areaFileSize, AreaRecordSize);

  DrawTwoPages(context, groups, GroupList, AllAreas);
  DrawTwoPages(context, areas, AreaList, groupFilter);
  CheckOnScreen(host.output);

  ListDestroy(groups);
  ListDestroy(areas);
  FUZZ_CHECK(memory.live == 0);
  return 0;
}
