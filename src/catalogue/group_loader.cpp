#include "catalogue/group_loader.h"

#include "catalogue/catalogue_file.h"

namespace quibe {

namespace {

// A group entry has no marks and passes every group filter.
void FillGroupEntry(const unsigned char*, CatalogueEntry& entry) {
  entry.flags = GroupEntry | AllGroups;
}

// Fields of a record of FGROUPS.PB that the module reads; the other bytes are the host's.
constexpr RecordLayout GroupLayout{
    .fileName = "FGROUPS.PB",
    .recordSize = GroupRecordSize,
    .nameSize = 80,
    .levelAt = 0x50,
    .requiredFlagsAt = 0x52,
    .forbiddenFlagsAt = 0x56,
    .fillEntry = FillGroupEntry,
};

}  // namespace

std::int16_t LoadGroups(CatalogueContext& context, CatalogueList* list) {
  return LoadCatalogue(context, list, GroupLayout);
}

}  // namespace quibe
