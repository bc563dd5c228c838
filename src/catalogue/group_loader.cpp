#include "catalogue/group_loader.h"

#include <cstddef>

#include "catalogue/access.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/row_text.h"

namespace quibe {

namespace {

// Fields of a record of FGROUPS.PB that the module reads; the other bytes are the host's.
constexpr std::size_t NameAt = 0x00;
constexpr std::size_t NameSize = 80;  // zero-terminated, unless the host filled all of it
constexpr std::size_t LevelAt = 0x50;
constexpr std::size_t RequiredFlagsAt = 0x52;
constexpr std::size_t ForbiddenFlagsAt = 0x56;

}  // namespace

std::int16_t LoadGroups(CatalogueContext& context, CatalogueList* list) {
  std::FILE* file = OpenCatalogueFile(context, "FGROUPS.PB");
  if (file == nullptr) return -1;

  std::int16_t status = 0;
  unsigned char record[GroupRecordSize];
  // A group's number is its place in the file, whatever is empty or hidden before it.
  for (int number = 1; number <= LastRecordNumber; ++number) {
    const RecordRead read = ReadRecord(file, record, sizeof record);
    if (read == RecordRead::End) break;
    if (read == RecordRead::Failed) {
      status = -1;
      break;
    }
    if (record[NameAt] == 0) continue;  // an empty slot
    if (!HasAccess(context.host, ReadLittle16(record + LevelAt),
                   ReadLittle32(record + RequiredFlagsAt),
                   ReadLittle32(record + ForbiddenFlagsAt))) {
      continue;
    }

    CatalogueEntry entry{};
    entry.number = static_cast<std::uint16_t>(number);
    entry.flags = GroupEntry | AllGroups;
    FormatRow(entry.text, reinterpret_cast<const char*>(record + NameAt), NameSize, entry.number,
              entry.flags, context.colors);
    if (ListInsert(list, entry, InsertAtTail) == -1) {
      status = -1;
      break;
    }
  }
  std::fclose(file);
  return status;
}

}  // namespace quibe
