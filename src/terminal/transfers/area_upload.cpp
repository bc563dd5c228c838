#include "terminal/transfers/area_upload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "common/case_blind_names.h"
#include "common/whole_files.h"
#include "terminal/library/area_files.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/uploader_records.h"
#include "terminal/transfers/upload_names.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t NameColumns = 12;  // DOS names line up their descriptions after 8.3
constexpr std::size_t CopyBlock = 65536;
constexpr mode_t UploadMode = 0644;  // less the umask: never setuid, setgid or other-write

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

bool Listed(const std::vector<ListingEntry>& entries, const std::string& name) {
  const std::string wanted = common::LowerAscii(name);
  for (const ListingEntry& entry : entries) {
    if (entry.kind == ListingEntry::Kind::File && common::LowerAscii(entry.text) == wanted) {
      return true;
    }
  }
  return false;
}

// The area's folder, open while a file is placed in it (the sysop's, found as he named it).
class AreaFolder {
 public:
  AreaFolder(const std::string& path, std::string& error)
      : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ == -1) error = Reason(path);
  }
  ~AreaFolder() {
    if (fd_ != -1) close(fd_);
  }
  AreaFolder(const AreaFolder&) = delete;
  AreaFolder& operator=(const AreaFolder&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The staged file, opened without following a link and checked as a regular file, given the
// board's mode and the time now before anyone else can see it: rz gives a file the mode and
// date the caller's sender sent (setuid, world-writable, 2099), and none of that is his to
// choose. -1 with error set when it is not a file that can be placed.
int OpenStaged(int staging, const std::string& name, std::string& error) {
  const int fd = openat(staging, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    error = Reason(name);
    return -1;
  }
  const mode_t mask = umask(0);  // read by setting it: there is no other way, and no thread
  umask(mask);
  struct stat about = {};
  const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    error = name + ": not a regular file";
    errno = EINVAL;  // nothing a caller of this takes for a name already there
  } else if (fchmod(fd, UploadMode & ~mask) != 0 || futimens(fd, now) != 0) {
    error = Reason(name + ": mode and date");
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

// Copies the staged file to a hidden name beside its place (the area's file list passes
// over names with a leading dot), so the file appears whole under its own name or not at all.
bool CopyBeside(int in, int area, const std::string& hidden, std::string& error) {
  const int out = openat(area, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         UploadMode);
  if (out == -1) {
    error = Reason(hidden);
    return false;
  }
  bool ok = lseek(in, 0, SEEK_SET) == 0;
  char block[CopyBlock];
  while (ok) {
    const ssize_t got = read(in, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = common::WriteAll(out, std::string_view(block, static_cast<std::size_t>(got)));
  }
  if (ok && fsync(out) != 0) ok = false;
  if (!ok) error = Reason(hidden);
  if (close(out) != 0 && ok) {
    ok = false;
    error = Reason(hidden);
  }
  if (!ok) unlinkat(area, hidden.c_str(), 0);
  return ok;
}

// Puts the staged file in place under its name, taken from the staging folder held open and
// never from a path; linkat() never replaces a file that is there.
bool PutInPlace(int staging, const std::string& stagedName, int area, const std::string& name,
                std::string& error) {
  const int staged = OpenStaged(staging, stagedName, error);
  if (staged == -1) return false;
  bool placed = linkat(staging, stagedName.c_str(), area, name.c_str(), 0) == 0;
  if (!placed && errno == EEXIST) {
    error = name + ": already there";
  } else if (!placed && errno != EXDEV && errno != EPERM && errno != EMLINK) {
    error = Reason(name);
  } else if (!placed) {
    const std::string hidden = ".quibe-upload." + std::to_string(getpid()) + "." + name;
    if (CopyBeside(staged, area, hidden, error)) {
      placed = linkat(area, hidden.c_str(), area, name.c_str(), 0) == 0;
      if (!placed) error = Reason(name);
      const int kept = errno;
      unlinkat(area, hidden.c_str(), 0);
      errno = kept;
    }
  }
  const int kept = errno;
  close(staged);
  errno = kept;
  return placed;
}

}  // namespace

std::string ListedDescription(std::string_view description) {
  std::string clean;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      clean += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      clean += c;
    }
  }
  // Cut to what one line holds beside the longest name; a longer one would be cut by readers.
  clean.resize(std::min(clean.size(), LongestListingLine - LongestUploadName - 1));
  const std::size_t first = clean.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return clean.substr(first, clean.find_last_not_of(' ') + 1 - first);
}

std::string ListingLine(std::string_view name, std::string_view description,
                        std::string_view lineEnd) {
  std::string line(name);
  const std::string listed = ListedDescription(description);
  if (!listed.empty()) {
    line.append(line.size() < NameColumns ? NameColumns - line.size() : 0, ' ');
    line += ' ';
    line += listed;
  }
  line.append(lineEnd);
  return line;
}

std::string ContinuationLine(std::string_view description, std::string_view lineEnd) {
  const std::string listed = ListedDescription(description);
  if (listed.empty()) return "";
  return std::string(NameColumns + 1, ' ') + "| " + listed + std::string(lineEnd);
}

ListingAddition NewListingLine(std::string_view listing, std::string_view name,
                               std::string_view description, const std::vector<std::string>& more) {
  // Readers stop at a DOS end-of-file mark: the line goes before it, and what follows the
  // mark stays after it.
  ListingAddition addition;
  addition.at = std::min(listing.find('\x1a'), listing.size());
  const std::string_view shown = listing.substr(0, addition.at);
  // The listing's own line end (CR LF, as DOS wrote them, unless it has only LF ones); a
  // last line without one is ended first.
  const bool crlf =
      shown.find("\r\n") != std::string_view::npos || shown.find('\n') == std::string_view::npos;
  const std::string_view lineEnd = crlf ? "\r\n" : "\n";
  if (!shown.empty() && shown.back() != '\n') addition.text.append(lineEnd);
  addition.text += ListingLine(name, description, lineEnd);
  for (const std::string& line : more) addition.text += ContinuationLine(line, lineEnd);
  return addition;
}

bool AreaHasName(const UploadTarget& target, const std::string& name) {
  // As much of the listing as its reader shows callers; a FIFO or a link planted as the
  // listing is none.
  std::string listing;
  const common::ReadFailure read = common::ReadWholeFile(
      target.listing, listing, LongestListingFile, common::LinkAtName::Refused);
  if (read == common::ReadFailure::TooLong) listing.resize(LongestListingFile);
  if (read == common::ReadFailure::Open) listing.clear();
  return common::FindIgnoringCase(target.directory, name).has_value() ||
         Listed(ReadListing(listing), name);
}

PlaceResult PlaceUpload(const UploadTarget& target, int staging, const std::string& stagedName,
                        const std::string& name, std::string_view description, std::string& error,
                        const ListingWait& wait) {
  return PlaceUpload(target, staging, stagedName, name,
                     ListedUpload{std::string(description), {}, {}, 0}, error, wait);
}

PlaceResult PlaceUpload(const UploadTarget& target, int staging, const std::string& stagedName,
                        const std::string& name, const ListedUpload& upload, std::string& error,
                        const ListingWait& wait) {
  error.clear();
  // A listing longer than its reader reads would never show the new line.
  LockedListing listing(target.listing, wait, error, LongestListingFile);
  if (listing.state() == LockedListing::State::Busy) return PlaceResult::Busy;
  if (listing.state() != LockedListing::State::Locked) return PlaceResult::Failed;
  const std::string& bytes = listing.Bytes();
  const std::vector<ListingEntry> entries = ReadListing(bytes);
  if (common::FindIgnoringCase(target.directory, name) || Listed(entries, name)) {
    return PlaceResult::NameTaken;
  }
  if (entries.size() >= MostListingEntries) {
    error = target.listing + ": holds as many entries as are read";  // a new line would not be
    return PlaceResult::Failed;
  }
  const AreaFolder area(target.directory, error);
  if (area.fd() == -1) return PlaceResult::Failed;
  if (!PutInPlace(staging, stagedName, area.fd(), name, error)) {
    return errno == EEXIST ? PlaceResult::NameTaken : PlaceResult::Failed;
  }
  const ListingAddition line = NewListingLine(bytes, name, upload.description, upload.more);
  if (!listing.Insert(line.at, line.text, error)) {
    unlinkat(area.fd(), name.c_str(), 0);
    return PlaceResult::Failed;
  }
  // The file is placed and listed: a record that cannot be written costs only its line
  // (error says why, for the log).
  if (!upload.uploader.empty()) {
    AppendUploaderRecord(target.listing, name, upload.uploader, upload.uploaded, error);
  }
  return PlaceResult::Placed;
}

}  // namespace quibe::terminal
