// An uploaded archive's own description: any bytes, read as an archive the way an upload's
// FILE_ID.DIZ is looked for, and read as such a file's text. Whatever they hold, the lines
// kept are few, short, without control bytes or blanks at their ends, and written into a
// listing they read back as exactly that file's description.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "terminal/library/files_listing.h"
#include "terminal/transfers/archive_description.h"
#include "terminal/transfers/area_upload.h"
#include "terminal/wire/text_encoding.h"

namespace {

using namespace quibe::terminal;

void CheckLines(const std::vector<std::string>& lines) {
  FUZZ_CHECK(lines.size() <= MostArchiveDescriptionLines);
  for (const std::string& line : lines) {
    FUZZ_CHECK(!line.empty() && line.size() <= ArchiveDescriptionWidth);
    FUZZ_CHECK(line.front() != ' ' && line.back() != ' ');
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
    }
  }
  if (lines.empty()) return;
  // As the upload writes them: the first on the file's line, the rest continuing it.
  const ListingAddition addition = NewListingLine(
      "", "NEW.ZIP", lines.front(), std::vector<std::string>(lines.begin() + 1, lines.end()));
  const std::vector<ListingEntry> read = ReadListing(addition.text);
  FUZZ_CHECK(read.size() == 1);
  FUZZ_CHECK(read.front().text == "NEW.ZIP");
  // A line is read as UTF-8 when it is UTF-8, as code page 437 otherwise.
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(AsCp437(line));
  FUZZ_CHECK(read.front().description == shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(DescriptionLines(bytes));
  const int fd = memfd_create("archive", MFD_CLOEXEC);
  if (fd == -1) return 0;
  if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    CheckLines(ArchiveDescription(fd));
  }
  close(fd);
  return 0;
}
