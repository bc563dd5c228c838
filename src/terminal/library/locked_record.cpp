#include "terminal/library/locked_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace quibe::terminal {

namespace {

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

std::string ReadRecordFile(const std::string& path, std::size_t most) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return "";
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < most) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (bytes.size() > most) bytes.resize(most);  // the rest is not read
  return bytes;
}

bool ChangeRecordFile(const std::string& path, const std::string& lockPath, std::size_t most,
                      const std::function<std::string(std::string_view)>& change,
                      std::string& error) {
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (lock == -1 || !Lock(lock)) {
    error = Reason(lockPath);
    if (lock != -1) close(lock);
    return false;
  }
  const std::string bytes = change(ReadRecordFile(path, most));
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
