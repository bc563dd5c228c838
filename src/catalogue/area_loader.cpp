#include "catalogue/area_loader.h"

#include <cstddef>
#include <cstring>

#include "catalogue/catalogue_file.h"
#include "catalogue/record_layout.h"

namespace quibe {

namespace {

static_assert(sizeof(CatalogueEntry::groups) == area_layout::GroupCount);
static_assert(area_layout::NameAt == 0);

// The one-byte fields of a record of FILECFG.PRO.
void FillAreaEntry(const unsigned char* record, CatalogueEntry& entry) {
  std::uint16_t flags = 0;
  if (record[area_layout::CdRomAt] != 0) flags |= CdRom;
  if (record[area_layout::MarkNAt] != 0) flags |= MarkN;
  if (record[area_layout::MarkFAt] != 0) flags |= MarkF;
  if (record[area_layout::AllGroupsAt] != 0) flags |= AllGroups;
  entry.flags = flags;
  std::memcpy(entry.groups, record + area_layout::GroupsAt, sizeof entry.groups);  // as they are
}

// The fields that every record has; the other bytes are the host's.
constexpr RecordLayout AreaLayout{
    .fileName = area_layout::FileName,
    .recordSize = area_layout::RecordSize,
    .nameSize = area_layout::NameSize,
    .levelAt = area_layout::LevelAt,
    .requiredFlagsAt = area_layout::RequiredFlagsAt,
    .forbiddenFlagsAt = area_layout::ForbiddenFlagsAt,
    .fillEntry = FillAreaEntry,
};

}  // namespace

std::int16_t LoadAreas(CatalogueContext& context, CatalogueList* list) {
  return LoadCatalogue(context, list, AreaLayout);
}

}  // namespace quibe
