#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace quibe::terminal {

// The module's file services over local files, names resolved by ResolveFileName.

// Opens path for reading without blocking, and keeps it only when it is a regular file: a
// FIFO or a device is not there (ENOENT, refusal "not a regular file"), and a directory is
// refused (EISDIR). -1 with errno and refusal set otherwise.
int OpenRegularFile(const std::string& path, std::string& refusal);

// A buffered file. A file opened for reading is opened as OpenRegularFile does it. A read in
// text mode (a mode without "b", "+", "w" or "a") is the DOS text mode (text_stream.h): CR LF
// read as LF, the file ended at a Ctrl-Z, read a block at a time whatever its size, the read
// cut short once interrupted() says so. nullptr with errno and refusal set on failure.
std::FILE* OpenHostFile(const std::string& path, const char* mode, std::string* refusal = nullptr,
                        bool (*interrupted)() = nullptr);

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
