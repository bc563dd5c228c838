// Synchronet's file base as the import reads it: random bytes as jsexec's export, and random
// names and descriptions (the base's texts, from callers' uploads) made into a listing and
// read back by the areas' reader.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/listing_entries.h"
#include "board/synchronet_file_base.h"
#include "board/synchronet_listing.h"
#include "fuzz/fuzz_host.h"
#include "terminal/library/files_listing.h"

namespace {

using namespace quibe::board;

// The listing holds a line a file that the reader takes as that file, with no control byte
// but the line ends and no line longer than the reader keeps.
void CheckListing(const SynchronetBaseDirectory& directory) {
  std::size_t refused = 0;
  const std::string listing = SynchronetListing(directory, refused);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const auto byte = static_cast<unsigned char>(listing[i]);
    if (byte == '\n') {
      FUZZ_CHECK(i > 0 && listing[i - 1] == '\r');
      FUZZ_CHECK(i - lineStart <= quibe::terminal::LongestListingLine);
      lineStart = i + 1;
    } else if (byte != '\r') {
      FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
    } else {
      FUZZ_CHECK(i + 1 < listing.size() && listing[i + 1] == '\n');
    }
  }
  const std::vector<quibe::terminal::ListingEntry> entries = quibe::terminal::ReadListing(listing);
  std::vector<std::string> listed;
  for (const SynchronetBaseFile& file : directory.files) {
    if (PlainListedName(file.name)) listed.push_back(file.name);
  }
  FUZZ_CHECK(listed.size() + refused == directory.files.size());
  FUZZ_CHECK(entries.size() == listed.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    FUZZ_CHECK(entries[i].kind == quibe::terminal::ListingEntry::Kind::File);
    FUZZ_CHECK(entries[i].text == listed[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    const std::string text = input.ConsumeRemainingBytesAsString();
    std::vector<SynchronetBaseDirectory> directories;
    std::string error;
    if (!ParseSynchronetBase(text, directories, error)) {
      FUZZ_CHECK(!error.empty() && directories.empty());
      return 0;
    }
    for (const SynchronetBaseDirectory& directory : directories) {
      FUZZ_CHECK(!directory.code.empty());
      CheckListing(directory);
    }
    return 0;
  }
  SynchronetBaseDirectory directory{"random", SynchronetBaseDirectory::Base::Read, "", {}};
  while (input.remaining_bytes() > 0 && directory.files.size() < 20) {
    SynchronetBaseFile file;
    file.name = input.ConsumeRandomLengthString(300);
    file.description = input.ConsumeRandomLengthString(2000);
    file.extended = input.ConsumeRandomLengthString(4000);
    directory.files.push_back(std::move(file));
  }
  CheckListing(directory);
  return 0;
}
