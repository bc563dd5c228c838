#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace quibe::terminal {

// The module's file services over local files, names resolved by ResolveFileName.

// Opens path for reading without blocking, and keeps it only when it is a regular file: a
// FIFO or a device is not there (ENOENT, refusal "not a regular file"), and a directory is
// refused (EISDIR). -1 with errno and refusal set otherwise.
int OpenRegularFile(const std::string& path, std::string& refusal);

// Whether mode opens a file for reading in text mode: "r" without "b", "+", "w" or "a".
bool IsTextRead(const char* mode);

// No limit to a read: the file is read to its end.
inline constexpr std::uint64_t WholeFile = std::numeric_limits<std::uint64_t>::max();

// How OpenHostFile reads a file.
struct HostFileRead {
  std::string* refusal = nullptr;   // set to why the file was not opened
  bool (*interrupted)() = nullptr;  // a text-mode read fails (EINTR) once this says so
  // The bytes of the file read at most: what lies past them reads as the file's end.
  std::uint64_t limit = WholeFile;
  bool* cut = nullptr;  // set to whether the file held more than limit bytes when opened
};

// What the host reads of the module's settings file (its text-mode reads). A board's is a
// few KiB; the module streams the file once for each key it looks up, so a file the size
// of a disk would cost minutes before the first screen, and a key past this is no setting.
inline constexpr std::uint64_t SettingsFileLimit = std::uint64_t{1} << 20;

// A buffered file. A file opened for reading is opened as OpenRegularFile does it. A read in
// text mode is the DOS text mode (text_stream.h): CR LF read as LF, the file ended at a
// Ctrl-Z, read a block at a time whatever its size, the read cut short once interrupted()
// says so. A read, in either mode, ends at the limit. nullptr with errno and refusal set on
// failure.
std::FILE* OpenHostFile(const std::string& path, const char* mode, const HostFileRead& read = {});

// Which file a path named when it was created, to remove that file and no other later.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Unbuffered create, as the module's write services want it, of a file of this process's
// own: a symbolic link is never followed, and a file that is there already is written only
// when it is a regular file of this user's with no other name (a stale one of an earlier run;
// it is emptied). -1 with refusal set otherwise ("a symbolic link", "another user's file", ...
// or the system's reason), and made set to the file's identity on success.
int CreateOwnFile(const std::string& path, FileIdentity& made, std::string& refusal);

// Removes path only while it still names the file made (not a link or another file put in
// its place since); 0 when removed, -1 otherwise.
int RemoveOwnFile(const std::string& path, const FileIdentity& made);

}  // namespace quibe::terminal
