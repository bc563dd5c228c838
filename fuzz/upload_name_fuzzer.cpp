// An upload's name and description and the listing they join: for every name the upload
// checks take and any description, the line written for it, added to any listing as placing
// adds it, reads back as exactly one more file of that name and description, and every entry
// before it reads as it did.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "terminal/library/files_listing.h"
#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/upload_names.h"
#include "terminal/wire/text_encoding.h"

namespace {

using namespace quibe::terminal;

bool SameEntry(const ListingEntry& a, const ListingEntry& b) {
  return a.kind == b.kind && a.text == b.text && a.description == b.description;
}

// What the description prompt can give: printable bytes, no blanks at either end.
bool PromptLike(const std::string& description) {
  if (description.empty()) return true;
  if (description.front() == ' ' || description.back() == ' ') return false;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return description.size() <= LongestListingLine - LongestUploadName - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(LongestUploadName + 8);
  const std::string description = input.ConsumeRandomLengthString(1200);
  const std::string listing = input.ConsumeRemainingBytesAsString();
  if (!UploadNameProblem(name).empty()) return 0;
  FUZZ_CHECK(BeginsFileName(static_cast<unsigned char>(name.front())));

  const std::vector<ListingEntry> before = ReadListing(listing);
  if (before.size() >= MostListingEntries) return 0;  // placing refuses a listing this full
  const ListingAddition addition = NewListingLine(listing, name, description);
  FUZZ_CHECK(addition.at <= listing.size());
  std::string after = listing;
  after.insert(addition.at, addition.text);

  const std::vector<ListingEntry> read = ReadListing(after);
  FUZZ_CHECK(read.size() == before.size() + 1);
  for (std::size_t i = 0; i < before.size(); ++i) FUZZ_CHECK(SameEntry(read[i], before[i]));
  const ListingEntry& added = read.back();
  FUZZ_CHECK(added.kind == ListingEntry::Kind::File);
  FUZZ_CHECK(added.text == name);
  const std::string listed = ListedDescription(description);
  // A line is read as UTF-8 when it is UTF-8, as code page 437 otherwise.
  FUZZ_CHECK(added.description == (listed.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{AsCp437(listed)}));
  if (PromptLike(description)) FUZZ_CHECK(listed == description);
  return 0;
}
