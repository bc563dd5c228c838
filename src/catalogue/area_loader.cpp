#include "catalogue/area_loader.h"

#include <cstddef>
#include <cstring>

#include "catalogue/catalogue_file.h"

namespace quibe {

namespace {

// The one-byte fields of a record of FILECFG.PRO.
constexpr std::size_t CdRomAt = 0x0F6;
constexpr std::size_t MarkNAt = 0x0FB;
constexpr std::size_t MarkFAt = 0x0FC;
constexpr std::size_t GroupsAt = 0x0FD;  // four group numbers, one byte each
constexpr std::size_t AllGroupsAt = 0x101;

void FillAreaEntry(const unsigned char* record, CatalogueEntry& entry) {
  std::uint16_t flags = 0;
  if (record[CdRomAt] != 0) flags |= CdRom;
  if (record[MarkNAt] != 0) flags |= MarkN;
  if (record[MarkFAt] != 0) flags |= MarkF;
  if (record[AllGroupsAt] != 0) flags |= AllGroups;
  entry.flags = flags;
  std::memcpy(entry.groups, record + GroupsAt, sizeof entry.groups);  // as they are
}

// The fields that every record has; the other bytes are the host's.
constexpr RecordLayout AreaLayout{
    .fileName = "FILECFG.PRO",
    .recordSize = AreaRecordSize,
    .nameSize = 0xF0,
    .levelAt = 0x0F0,
    .requiredFlagsAt = 0x0F2,
    .forbiddenFlagsAt = 0x103,  // odd: right behind the one-byte fields
    .fillEntry = FillAreaEntry,
};

}  // namespace

std::int16_t LoadAreas(CatalogueContext& context, CatalogueList* list) {
  return LoadCatalogue(context, list, AreaLayout);
}

}  // namespace quibe
