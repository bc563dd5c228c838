#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalogue/catalogue_context.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/record_layout.h"

namespace quibe {

// Opens the host file fileName in the system directory for binary reading; nullptr when it
// cannot be opened, or when its full name would not fit in 79 characters (a cut name would
// name some other file).
std::FILE* OpenCatalogueFile(CatalogueContext& context, const char* fileName);

// The outcome of reading one fixed-size record.
enum class RecordRead {
  Whole,   // the record was read
  End,     // the end of the file came first; a short last record is dropped
  Failed,  // the file could not be read (a directory, say)
};
RecordRead ReadRecord(std::FILE* file, unsigned char* record, std::size_t size);

// Numbers in the host's files are little-endian, whatever the machine's own order.
inline std::uint16_t ReadLittle16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t ReadLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The largest record of the host files, FILECFG.PRO's.
inline constexpr std::size_t LargestRecordSize = area_layout::RecordSize;

// Where a host file keeps the fields that every record has, and how a loader fills the rest
// of an entry from a record it may show.
struct RecordLayout {
  const char* fileName;
  std::size_t recordSize;  // at most LargestRecordSize
  std::size_t nameSize;    // the name sits at offset 0, zero-terminated unless it fills the field
  std::size_t levelAt;
  std::size_t requiredFlagsAt;
  std::size_t forbiddenFlagsAt;
  void (*fillEntry)(const unsigned char* record, CatalogueEntry& entry);  // flags and groups
};

// Appends an entry for every record of the file that is not empty and that the caller may
// see, numbered by its place in the file. -1 when the file cannot be opened or read, or a row
// cannot be added (the entries added before stay); 0 on success.
std::int16_t LoadCatalogue(CatalogueContext& context, CatalogueList* list,
                           const RecordLayout& layout);

}  // namespace quibe
