#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace quibe::terminal {

// The module's file services over local files, names resolved by ResolveFileName.

// A buffered file. A directory is refused (EISDIR), as it is no file to read. A read in text
// mode (a mode without "b", "+", "w" or "a") sees CR LF as LF: the file is read whole and
// served from memory.
std::FILE* OpenHostFile(const std::string& path, const char* mode);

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

// The whole file as bytes, CR LF read as LF; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace quibe::terminal
