// Placing an upload into an area on disk: a random listing, files on the disk, a name the
// upload checks take, a description, and at times a file-size limit that stops the listing's
// line partway. Either the file is placed and the listing grew by exactly its one line, or
// nothing is placed and the listing and the area's files are byte for byte as they were.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/ascii_text.h"
#include "fuzz/fuzz_host.h"
#include "terminal/library/files_listing.h"
#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/upload_names.h"
#include "tests/host/temp_dir.h"

namespace {

using namespace quibe::terminal;
using quibe::testing::ReadBytes;
using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// Every file of the area by name, with its bytes.
std::map<std::string, std::string> AreaFiles(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

bool Taken(const std::string& directory, const std::string& listing, const std::string& name) {
  const std::string wanted = quibe::common::LowerAscii(name);
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (quibe::common::LowerAscii(entry.path().filename().string()) == wanted) return true;
  }
  for (const ListingEntry& entry : ReadListing(listing)) {
    if (entry.kind == ListingEntry::Kind::File && quibe::common::LowerAscii(entry.text) == wanted) {
      return true;
    }
  }
  return false;
}

// A file-size limit for this process alone while it lives; a write past it fails as a full
// disk does (SIGXFSZ ignored, as the host ignores it).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit saved_ = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool limited = input.ConsumeBool();
  const auto headroom = input.ConsumeIntegral<std::uint8_t>();
  const std::string name = input.ConsumeRandomLengthString(LongestUploadName + 8);
  const std::string onDisk = input.ConsumeRandomLengthString(LongestUploadName + 8);
  const std::string description = input.ConsumeRandomLengthString(200);
  const std::string content = input.ConsumeRandomLengthString(64);
  const std::string listing = input.ConsumeRemainingBytesAsString();
  if (!UploadNameProblem(name).empty()) return 0;

  TempDir dir;
  const std::string area = dir.path + "/area";
  const std::string staging = dir.path + "/staging";
  mkdir(area.c_str(), 0755);
  mkdir(staging.c_str(), 0700);
  const UploadTarget target{area, area + "/FILES.BBS"};
  WriteBytes(target.listing, listing);
  if (UploadNameProblem(onDisk).empty() && onDisk != "FILES.BBS") {
    WriteBytes(area + "/" + onDisk, "the board's own");
  }
  WriteBytes(staging + "/upload", content);
  const int stagingFolder = open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(stagingFolder != -1);
  const bool taken = Taken(area, listing, name);
  const std::map<std::string, std::string> before = AreaFiles(area);

  std::string error;
  PlaceResult result = PlaceResult::Failed;
  {
    std::optional<FileSizeLimit> limit;
    if (limited) limit.emplace(listing.size() + headroom);
    result = PlaceUpload(target, stagingFolder, "upload", name, description, error);
  }

  close(stagingFolder);
  std::map<std::string, std::string> after = AreaFiles(area);
  if (result == PlaceResult::Placed) {
    FUZZ_CHECK(!taken);
    const ListingAddition line = NewListingLine(listing, name, description);
    std::string grown = listing;
    grown.insert(line.at, line.text);
    FUZZ_CHECK(after.at("FILES.BBS") == grown);
    FUZZ_CHECK(after.at(name) == content);
    after.erase(name);
    after["FILES.BBS"] = listing;
    FUZZ_CHECK(after == before);
  } else {
    FUZZ_CHECK(result != PlaceResult::Busy);  // no one else holds the listing here
    FUZZ_CHECK(after == before);
    // Only a taken name, or a limit the line did not fit under, keeps a file out.
    FUZZ_CHECK(taken == (result == PlaceResult::NameTaken));
    if (!limited) FUZZ_CHECK(taken);
  }
  return 0;
}
