/*
 * Marks descriptors from 3 up close-on-exec, in one range call where the kernel takes it, else one
 * by one.
 */
#include "terminal/line/descriptors_kept_from_programs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quibe::terminal {

namespace {

constexpr int FirstMarked = STDERR_FILENO + 1;

// Each open descriptor, as /proc lists it.
void MarkEachListed() {
  DIR* listed = opendir("/proc/self/fd");
  if (listed == nullptr) return;
  const int own = dirfd(listed);
  while (const struct dirent* entry = readdir(listed)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // "." and ".." fail as numbers; the listing's own descriptor is left out, since closedir ends
    // it.
    if (end == entry->d_name || *end != '\0' || fd < FirstMarked || fd == own) continue;
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags != -1) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
  closedir(listed);
}

}  // namespace

void KeepDescriptorsFromPrograms() {
  // With this flag close_range marks the descriptors and leaves them open for the host.
  if (close_range(FirstMarked, ~0U, CLOSE_RANGE_CLOEXEC) != 0) MarkEachListed();
}

}  // namespace quibe::terminal
