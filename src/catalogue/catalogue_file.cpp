#include "catalogue/catalogue_file.h"

#include <cstring>

#include "catalogue/access.h"
#include "catalogue/row_text.h"
#include "support/fixed_text.h"

namespace quibe {

std::FILE* OpenCatalogueFile(CatalogueContext& context, const char* fileName) {
  char path[80];  // at most 79 characters
  const std::size_t directoryLength = ::strnlen(context.systemPath, sizeof context.systemPath);
  if (directoryLength + 1 + std::strlen(fileName) > sizeof path - 1) return nullptr;
  FormatText(path, sizeof path, "%s\\%s", context.systemPath, fileName);
  return context.host.OpenFile(path, "rb");
}

RecordRead ReadRecord(std::FILE* file, unsigned char* record, std::size_t size) {
  if (std::fread(record, 1, size, file) == size) return RecordRead::Whole;
  // fopen of a directory may succeed; its first read then fails and sets the error mark.
  return std::ferror(file) != 0 ? RecordRead::Failed : RecordRead::End;
}

std::int16_t LoadCatalogue(CatalogueContext& context, CatalogueList* list,
                           const RecordLayout& layout) {
  unsigned char record[LargestRecordSize];
  if (layout.recordSize > sizeof record) return -1;
  std::FILE* file = OpenCatalogueFile(context, layout.fileName);
  if (file == nullptr) return -1;
  // A board of 32,767 areas is 8.7 MB: large reads instead of stdio's 4 KiB ones.
  char readBuffer[64 * 1024];
  std::setvbuf(file, readBuffer, _IOFBF, sizeof readBuffer);

  std::int16_t status = 0;
  // A record's number is its place in the file, whatever is empty or hidden before it.
  for (int number = 1; number <= LastRecordNumber; ++number) {
    const RecordRead read = ReadRecord(file, record, layout.recordSize);
    if (read == RecordRead::End) break;
    if (read == RecordRead::Failed) {
      status = -1;
      break;
    }
    if (record[0] == 0) continue;  // an empty slot
    if (!HasAccess(context.host, ReadLittle16(record + layout.levelAt),
                   ReadLittle32(record + layout.requiredFlagsAt),
                   ReadLittle32(record + layout.forbiddenFlagsAt))) {
      continue;
    }

    CatalogueEntry entry{};
    entry.number = static_cast<std::uint16_t>(number);
    layout.fillEntry(record, entry);
    FormatRow(entry.text, reinterpret_cast<const char*>(record), layout.nameSize, entry.number,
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
