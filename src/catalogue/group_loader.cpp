#include "catalogue/group_loader.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/record_layout.h"

namespace quibe {

namespace {

// A group entry has no marks and passes every group filter.
void FillGroupEntry(const unsigned char*, CatalogueEntry& entry) {
  entry.flags = GroupEntry | AllGroups;
}

static_assert(group_layout::NameAt == 0);

// Fields of a record of FGROUPS.PB that the module reads; the other bytes are the host's.
constexpr RecordLayout GroupLayout{
    .fileName = group_layout::FileName,
    .recordSize = group_layout::RecordSize,
    .nameSize = group_layout::NameSize,
    .levelAt = group_layout::LevelAt,
    .requiredFlagsAt = group_layout::RequiredFlagsAt,
    .forbiddenFlagsAt = group_layout::ForbiddenFlagsAt,
    .fillEntry = FillGroupEntry,
};

}  // namespace

std::int16_t LoadGroups(CatalogueContext& context, CatalogueList* list) {
  return LoadCatalogue(context, list, GroupLayout);
}

}  // namespace quibe
