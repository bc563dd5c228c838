/*
 * Keeps a tab-separated record beside a listing: one path appends a line for an upload, the other
 * reads the lines into a map. Both derive the record's path from the listing's, refuse a link as
 * its last component, and check the opened descriptor rather than the path, so the file checked is
 * the one used. Writer and reader share nothing but the form of the line, so a change to one needs
 * the same change in the other.
 */
#include "terminal/library/uploader_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

constexpr const char* RecordSuffix = ".uploaders";

// Tab and LF are among the bytes dropped, so a name cannot add a field or a line to the record;
// bytes from 0x80 up stay. The limit counts bytes kept, not bytes read, and npos stands for no
// limit.
std::string Clean(std::string_view text, std::size_t longest) {
  std::string clean;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean += c;
    if (clean.size() == longest) break;
  }
  return clean;
}

std::string UtcTime(std::int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm utc{};
  // gmtime_r fails when the year does not fit its field; the line then still gets a time that
  // ReadUtcTime can parse.
  if (gmtime_r(&seconds, &utc) == nullptr) return "1970-01-01T00:00:00Z";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// "2027-01-02T23:05:09Z" back to seconds; nothing of a line that is not the host's form.
bool ReadUtcTime(std::string_view text, std::int64_t& time) {
  std::tm utc{};
  const std::string copy(text);
  const char* end = strptime(copy.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  if (end == nullptr || *end != '\0') return false;
  // timegm takes the fields as UTC; mktime would shift them by the host's time zone.
  time = static_cast<std::int64_t>(timegm(&utc));
  return true;
}

}  // namespace

std::string UploaderRecordPath(const std::string& listing) {
  const std::size_t slash = listing.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : listing.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? listing : listing.substr(slash + 1);
  // A listing given without a folder has its record in the current directory: "FILES.BBS" gives
  // ".FILES.BBS.uploaders".
  return folder + "." + name + RecordSuffix;
}

std::string UploaderLine(std::string_view file, std::string_view uploader, std::int64_t time) {
  return Clean(file, std::string::npos) + "\t" + UtcTime(time) + "\t" +
         Clean(uploader, LongestUploaderName) + "\n";
}

bool AppendUploaderRecord(const std::string& listing, std::string_view file,
                          std::string_view uploader, std::int64_t time, std::string& error) {
  const std::string path = UploaderRecordPath(listing);
  // O_APPEND puts the line at the file's end even when another process has added to it since the
  // open. O_NONBLOCK keeps the open from hanging on a FIFO that nobody reads.
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat about = {};
  const std::string line = UploaderLine(file, uploader, time);
  // A second name of the same file (a link planted by someone who may write the area) would
  // have the line written into whatever file that is.
  bool ok = fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_nlink == 1;
  if (!ok) {
    error = path + ": not a regular file of one name";
  } else if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ok = false;
    error = path + ": " + std::strerror(errno);
  }
  close(fd);
  return ok;
}

std::map<std::string, Uploader> ReadUploaderRecords(const std::string& listing) {
  std::map<std::string, Uploader> records;
  const std::string path = UploaderRecordPath(listing);
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return records;
  struct stat about = {};
  std::string bytes;
  if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) {
    bytes.resize(
        std::min<std::size_t>(static_cast<std::size_t>(about.st_size), LongestUploaderRecord));
    const ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  close(fd);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;  // a line still being written, or cut
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::size_t first = line.find('\t');
    // A missing first tab makes this npos as well, so the one test below covers both.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    Uploader uploader{std::string(line.substr(second + 1)), 0};
    if (!ReadUtcTime(line.substr(first + 1, second - first - 1), uploader.uploaded)) continue;
    // Assignment replaces an earlier entry, so the later line wins; "A.ZIP" and "a.zip" share one
    // key.
    records[common::LowerAscii(line.substr(0, first))] = std::move(uploader);
  }
  return records;
}

}  // namespace quibe::terminal
