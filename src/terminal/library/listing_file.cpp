#include "terminal/library/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "terminal/library/area_files.h"

namespace quibe::terminal {

namespace {

// Where the last complete line of bytes that begins an entry starts, of the lines that end
// at fresh or after it (those before were looked at already); 0 when none does after the
// first line.
std::size_t LastEntryStart(std::string_view bytes, std::size_t fresh) {
  std::size_t end = bytes.rfind('\n');
  // end is the LF that ends the line looked at.
  while (end != std::string_view::npos && end != 0 && end >= fresh) {
    const std::size_t before = bytes.rfind('\n', end - 1);
    if (before == std::string_view::npos) return 0;
    const std::size_t start = before + 1;
    if (BeginsEntry(bytes.substr(start, end - start))) return start;
    end = before;
  }
  return 0;
}

// Reads up to count bytes at offset into bytes' end; what was read (0 at the end or on an
// error).
std::size_t ReadAt(int fd, std::string& bytes, std::size_t offset, std::size_t count) {
  const std::size_t had = bytes.size();
  bytes.resize(had + count);
  ssize_t got = -1;
  do {
    got = pread(fd, bytes.data() + had, count, static_cast<off_t>(offset));
  } while (got == -1 && errno == EINTR);
  const std::size_t taken = got > 0 ? static_cast<std::size_t>(got) : 0;
  bytes.resize(had + taken);
  return taken;
}

}  // namespace

ListingFile::ListingFile(const std::string& path, std::size_t windowBytes)
    : windowBytes_(std::max<std::size_t>(windowBytes, 1)) {
  if (path.empty()) return;
  // Non-blocking, so that a FIFO or a device cannot hold the open; such a file lists nothing.
  // Nor can a terminal named as the listing become the controlling one.
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ == -1) return;
  struct stat status = {};
  if (fstat(fd_, &status) == -1 || !S_ISREG(status.st_mode)) {
    close(fd_);
    fd_ = -1;
    return;
  }
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  size_ = static_cast<std::uint64_t>(status.st_size);
}

ListingFile::~ListingFile() {
  if (fd_ != -1) close(fd_);
}

bool ListingFile::NextWindow() {
  if (fd_ == -1 || reader_.Full()) return false;
  window_.erase(0, given_);
  windowOffset_ += given_;
  given_ = 0;
  for (;;) {
    if (end_ && window_.empty()) return false;
    std::size_t cut = 0;
    if (!end_) {
      const std::size_t had = window_.size();
      const std::size_t wanted = std::min(windowBytes_, LongestListingFile - read_);
      if (window_.capacity() < had + wanted) {
        // Room for what is left of an entry and a window more, not twice what it held (as a
        // string grows): the window is what a listing costs while it is read.
        std::string grown;
        grown.reserve(had + wanted + 2 * LongestListingLine);
        grown = window_;
        window_.swap(grown);
      }
      const std::size_t got = wanted == 0 ? 0 : ReadAt(fd_, window_, read_, wanted);
      read_ += got;
      if (got == 0 || read_ == LongestListingFile) end_ = true;
      // A DOS end-of-file mark ends the listing.
      if (const std::size_t mark = window_.find('\x1a', had); mark != std::string::npos) {
        window_.resize(mark);
        end_ = true;
      }
      if (!end_) cut = LastEntryStart(window_, had);
    }
    if (end_) cut = window_.size();
    if (cut == 0) continue;  // no entry begins in it yet: read on
    reader_.More(std::string_view(window_).substr(0, cut), windowOffset_);
    given_ = cut;
    return true;
  }
}

void ListingFile::LetGo() {
  std::string().swap(window_);
  given_ = 0;
  end_ = true;
}

bool ListingFile::NextLines(ListingLines& lines) {
  for (;;) {
    if (reader_.NextLines(lines)) return true;
    if (!NextWindow()) {
      LetGo();
      return false;
    }
  }
}

std::uint32_t ListingFile::Check(std::string_view bytes) {
  // 32 bits of the library's hash: another entry's bytes pass as these once in 4 billion.
  const std::size_t hash = std::hash<std::string_view>()(bytes);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::string_view ListingFile::Bytes(const ListingLines& lines) const {
  if (lines.begin < windowOffset_ || lines.end > windowOffset_ + window_.size() ||
      lines.end < lines.begin) {
    return {};
  }
  return std::string_view(window_).substr(lines.begin - windowOffset_, lines.end - lines.begin);
}

bool ListingFile::ReadBack(std::size_t begin, std::size_t end, std::string_view name,
                           std::size_t lines, std::uint32_t check,
                           std::vector<std::string>& description) const {
  description.clear();
  if (fd_ == -1 || end <= begin || end - begin > LongestListingFile) return false;
  // The byte after it too: where the entry ended then, a line must end now.
  std::string bytes;
  const std::size_t span = end - begin;
  const std::size_t got = ReadAt(fd_, bytes, begin, span + 1);
  if (got < span) return false;
  const bool lineEnds =
      bytes[span - 1] == '\n' || got == span || bytes[span] == '\x1a' || end == LongestListingFile;
  if (!lineEnds) return false;
  bytes.resize(span);
  if (Check(bytes) != check) return false;
  ListingReader reader(bytes);
  ListingLines entry;
  // The same file's entry, with as many lines as it had: else the listing has changed there.
  if (!reader.NextLines(entry) || entry.kind != ListingEntry::Kind::File || entry.text != name ||
      entry.description.size() != lines) {
    return false;
  }
  description.reserve(lines);
  for (const std::string_view line : entry.description) description.push_back(ShownText(line));
  return true;
}

}  // namespace quibe::terminal
