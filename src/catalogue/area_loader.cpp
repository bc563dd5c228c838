#include "catalogue/area_loader.h"

#include <cstddef>
#include <cstring>

#include "catalogue/access.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/row_text.h"

namespace quibe {

namespace {

// Fields of a record of FILECFG.PRO that the module reads; the other bytes are the host's.
constexpr std::size_t NameAt = 0x000;
constexpr std::size_t NameSize = 0xF0;  // zero-terminated, unless the host filled all of it
constexpr std::size_t LevelAt = 0x0F0;
constexpr std::size_t RequiredFlagsAt = 0x0F2;
constexpr std::size_t CdRomAt = 0x0F6;
constexpr std::size_t MarkNAt = 0x0FB;
constexpr std::size_t MarkFAt = 0x0FC;
constexpr std::size_t GroupsAt = 0x0FD;  // four group numbers, one byte each
constexpr std::size_t AllGroupsAt = 0x101;
constexpr std::size_t ForbiddenFlagsAt = 0x103;  // odd: right behind the one-byte fields

std::uint16_t AreaFlags(const unsigned char* record) {
  std::uint16_t flags = 0;
  if (record[CdRomAt] != 0) flags |= CdRom;
  if (record[MarkNAt] != 0) flags |= MarkN;
  if (record[MarkFAt] != 0) flags |= MarkF;
  if (record[AllGroupsAt] != 0) flags |= AllGroups;
  return flags;
}

}  // namespace

std::int16_t LoadAreas(CatalogueContext& context, CatalogueList* list) {
  std::FILE* file = OpenCatalogueFile(context, "FILECFG.PRO");
  if (file == nullptr) return -1;

  std::int16_t status = 0;
  unsigned char record[AreaRecordSize];
  // An area's number is its place in the file, whatever is empty or hidden before it.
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
    entry.flags = AreaFlags(record);
    std::memcpy(entry.groups, record + GroupsAt, sizeof entry.groups);  // as they are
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
