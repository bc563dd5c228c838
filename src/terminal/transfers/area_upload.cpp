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
#include "terminal/library/files_listing.h"
#include "terminal/transfers/upload_names.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t NameColumns = 12;  // DOS names line up their descriptions after 8.3
constexpr std::size_t CopyBlock = 65536;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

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

bool Listed(const std::vector<ListingEntry>& entries, const std::string& name) {
  const std::string wanted = common::LowerAscii(name);
  for (const ListingEntry& entry : entries) {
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

bool AreaHasName(const UploadTarget& target, const std::string& name) {
  std::string listing;
  const int fd = open(target.listing.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd != -1) {
    ReadAll(fd, listing);
    close(fd);
  }
  return common::FindIgnoringCase(target.directory, name).has_value() ||
         Listed(ReadListing(listing), name);
}

PlaceResult PlaceUpload(const UploadTarget& target, const std::string& stagedPath,
                        const std::string& name, std::string_view description, std::string& error,
                        const ListingWait& wait) {
  LockedListing listing(target.listing, wait, error);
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
  const std::string place = target.directory + "/" + name;
  if (!PutInPlace(stagedPath, place, error)) {
    return errno == EEXIST ? PlaceResult::NameTaken : PlaceResult::Failed;
  }
  // Readers stop at a DOS end-of-file mark: the line goes before it, and what follows the
  // mark stays after it.
  const std::size_t shownEnd = std::min(bytes.find('\x1a'), bytes.size());
  const std::string_view shown(bytes.data(), shownEnd);
  // The listing's own line end (CR LF, as DOS wrote them, unless it has only LF ones); a
  // last line without one is ended first.
  const bool crlf =
      shown.find("\r\n") != std::string_view::npos || shown.find('\n') == std::string_view::npos;
  const std::string_view lineEnd = crlf ? "\r\n" : "\n";
  std::string line;
  if (!shown.empty() && shown.back() != '\n') line.append(lineEnd);
  line += ListingLine(name, description, lineEnd);
  if (!listing.Insert(shownEnd, line, error)) {
    unlink(place.c_str());
    return PlaceResult::Failed;
  }
  return PlaceResult::Placed;
}

}  // namespace quibe::terminal
