#include "catalogue/catalogue_file.h"

#include <cstring>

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

}  // namespace quibe
