#include "terminal/library/last_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

struct Line {
  std::int64_t when = 0;
  std::string name;
};

// The name as it is kept: control bytes left out (they would break the line), cut to the
// longest kept.
std::string Kept(std::string_view name) {
  std::string kept;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) kept += c;
  }
  if (kept.size() > LongestRecordedName) kept.resize(LongestRecordedName);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept;
}

std::string ReadRecord(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return "";
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < LongestLastCalls) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (bytes.size() > LongestLastCalls) bytes.resize(LongestLastCalls);  // the rest is not read
  return bytes;
}

std::vector<Line> Parse(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty() && lines.size() < MostLastCallers) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view text = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    Line line;
    const auto [after, status] = std::from_chars(text.data(), text.data() + text.size(), line.when);
    if (status != std::errc() || after == text.data() + text.size() || *after != ' ') continue;
    line.name = Kept(text.substr(static_cast<std::size_t>(after - text.data()) + 1));
    if (!line.name.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Tries for the lock at short steps: another node holds it only while it rewrites the
// record, and one who holds it longer costs this session its record, not its end.
bool Lock(int fd) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (fcntl(fd, F_SETLK, &whole) == 0) return true;
    if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;
    const struct timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  errno = EAGAIN;
  return false;
}

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::int64_t> ReadLastCall(const std::string& systemDirectory,
                                         std::string_view name) {
  const std::string kept = Kept(name);
  if (kept.empty()) return std::nullopt;
  for (const Line& line : Parse(ReadRecord(systemDirectory + "/" + LastCallsFile))) {
    if (common::SameIgnoringCase(line.name, kept)) return line.when;
  }
  return std::nullopt;
}

bool RecordLastCall(const std::string& systemDirectory, std::string_view name, std::int64_t when,
                    std::string& error) {
  const std::string kept = Kept(name);
  if (kept.empty()) return true;  // a caller without a name keeps none
  const std::string path = systemDirectory + "/" + LastCallsFile;
  const std::string lockPath = systemDirectory + "/" + LastCallsLock;
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (lock == -1 || !Lock(lock)) {
    error = Reason(lockPath);
    if (lock != -1) close(lock);
    return false;
  }
  std::string bytes = std::to_string(when) + " " + kept + "\n";
  for (const Line& line : Parse(ReadRecord(path))) {
    if (!common::SameIgnoringCase(line.name, kept)) {
      bytes += std::to_string(line.when) + " " + line.name + "\n";
    }
  }
  const std::string fresh = path + "." + std::to_string(getpid());
  unlink(fresh.c_str());  // one that a killed session of this process number left
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = fd != -1 && WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok) error = Reason(fresh);
  if (fd != -1 && close(fd) != 0 && ok) {
    error = Reason(fresh);
    ok = false;
  }
  if (ok && rename(fresh.c_str(), path.c_str()) != 0) {
    error = Reason(path);
    ok = false;
  }
  if (!ok) unlink(fresh.c_str());
  close(lock);  // the lock goes with it
  return ok;
}

}  // namespace quibe::terminal
