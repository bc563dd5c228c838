#include "terminal/transfers/area_upload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/ascii_text.h"
#include "common/case_blind_names.h"
#include "terminal/library/files_listing.h"
#include "terminal/line/session_signals.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t NameColumns = 12;  // DOS names line up their descriptions after 8.3
constexpr std::size_t CopyBlock = 65536;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The listing, open for appending and locked for writing until this goes.
class LockedListing {
 public:
  LockedListing(const std::string& path, std::string& error) {
    fd_ = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ == -1) {
      error = Reason(path);
      return;
    }
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // Another node holds it for as long as one file takes to place; an ending signal does
    // not wait for it.
    while (fcntl(fd_, F_SETLKW, &whole) == -1) {
      if (errno != EINTR || PendingSignal() != 0) {
        error = Reason(path + ": lock");
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~LockedListing() {
    if (fd_ != -1) close(fd_);  // the lock goes with the descriptor
  }
  LockedListing(const LockedListing&) = delete;
  LockedListing& operator=(const LockedListing&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool ReadAll(int fd, std::string& bytes) {
  if (lseek(fd, 0, SEEK_SET) == -1) return false;
  char block[CopyBlock];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool Listed(const std::string& listing, const std::string& name) {
  const std::string wanted = common::LowerAscii(name);
  for (const ListingEntry& entry : ReadListing(listing)) {
    if (entry.kind == ListingEntry::Kind::File && common::LowerAscii(entry.text) == wanted) {
      return true;
    }
  }
  return false;
}

// Copies the staged file to a hidden name beside its place (the area's file list passes
// over names with a leading dot), so the file appears whole under its own name or not at all.
bool CopyBeside(const std::string& from, const std::string& to, std::string& error) {
  const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in == -1) {
    error = Reason(from);
    return false;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out == -1) {
    error = Reason(to);
    close(in);
    return false;
  }
  bool ok = true;
  char block[CopyBlock];
  for (;;) {
    const ssize_t got = read(in, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (!WriteAll(out, std::string_view(block, static_cast<std::size_t>(got)))) {
      ok = false;
      break;
    }
  }
  if (ok && fsync(out) != 0) ok = false;
  if (!ok) error = Reason(to);
  close(in);
  if (close(out) != 0 && ok) {
    ok = false;
    error = Reason(to);
  }
  if (!ok) unlink(to.c_str());
  return ok;
}

// Puts the staged file in place under its name; link() never replaces a file that is there.
bool PutInPlace(const std::string& staged, const std::string& place, std::string& error) {
  if (link(staged.c_str(), place.c_str()) == 0) return true;
  if (errno == EEXIST) {
    error = place + ": already there";
    return false;
  }
  if (errno != EXDEV && errno != EPERM && errno != EMLINK) {
    error = Reason(place);
    return false;
  }
  const std::size_t slash = place.rfind('/');
  const std::string hidden = place.substr(0, slash + 1) + ".quibe-upload." +
                             std::to_string(getpid()) + "." + place.substr(slash + 1);
  if (!CopyBeside(staged, hidden, error)) return false;
  const bool linked = link(hidden.c_str(), place.c_str()) == 0;
  if (!linked) error = Reason(place);
  unlink(hidden.c_str());
  return linked;
}

}  // namespace

std::string ListingLine(std::string_view name, std::string_view description,
                        std::string_view lineEnd) {
  std::string line(name);
  line.append(line.size() < NameColumns ? NameColumns - line.size() : 0, ' ');
  line += ' ';
  line.append(description);
  line.append(lineEnd);
  return line;
}

bool AreaHasName(const UploadTarget& target, const std::string& name) {
  std::string listing;
  const int fd = open(target.listing.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd != -1) {
    ReadAll(fd, listing);
    close(fd);
  }
  return common::FindIgnoringCase(target.directory, name).has_value() || Listed(listing, name);
}

PlaceResult PlaceUpload(const UploadTarget& target, const std::string& stagedPath,
                        const std::string& name, std::string_view description, std::string& error) {
  const LockedListing listing(target.listing, error);
  if (listing.fd() == -1) return PlaceResult::Failed;
  std::string bytes;
  if (!ReadAll(listing.fd(), bytes)) {
    error = Reason(target.listing);
    return PlaceResult::Failed;
  }
  if (common::FindIgnoringCase(target.directory, name) || Listed(bytes, name)) {
    return PlaceResult::NameTaken;
  }
  const std::string place = target.directory + "/" + name;
  if (!PutInPlace(stagedPath, place, error)) {
    return errno == EEXIST ? PlaceResult::NameTaken : PlaceResult::Failed;
  }
  // The listing's own line end (CR LF, as DOS wrote them, unless it has only LF ones); a
  // last line without one is ended first.
  const bool crlf =
      bytes.find("\r\n") != std::string::npos || bytes.find('\n') == std::string::npos;
  const std::string_view lineEnd = crlf ? "\r\n" : "\n";
  std::string line;
  if (!bytes.empty() && bytes.back() != '\n') line.append(lineEnd);
  line += ListingLine(name, description, lineEnd);
  if (!WriteAll(listing.fd(), line) || fsync(listing.fd()) != 0) {
    error = Reason(target.listing);
    unlink(place.c_str());
    return PlaceResult::Failed;
  }
  return PlaceResult::Placed;
}

}  // namespace quibe::terminal
