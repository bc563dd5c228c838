#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// A file of an area's directory; its path is the directory's and its name. An area's list
// holds one a file while it is joined to the listing, so it holds no path of its own.
struct DiskFile {
  std::string name;  // as on disk
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970, UTC
  bool factsKnown = false;    // size and modified are read (else ReadFileFacts reads them)
};

// The regular files that lie in directory itself, in byte order of their names. Passed over:
// names that begin with "." or hold control bytes, subdirectories and other non-files, a
// symbolic link whose target is not inside the directory, and the file `skip` (the area's
// own listing) when it lies there. False with error set when the directory cannot be read.
// A plain file's size and date are left unread when the directory says its type, as a list
// shows only a page of them at a time.
bool ScanAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error);
// When a plain file's size and date are read: when a row shows it, or with its name, relative
// to the directory (a list that needs every date at once: far cheaper than a look-up of each
// full path later).
enum class FileFacts { WhenShown, WithNames };

// The same files in the directory's own order, for a reader that orders them itself.
bool ReadAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error,
                       FileFacts facts = FileFacts::WhenShown);
// The same, and realDirectory receives the directory's real path, which with "/" and a name
// is that file's path.
bool ReadAreaNames(const std::string& directory, const std::string& skip,
                   std::vector<DiskFile>& files, std::string& realDirectory, std::string& error,
                   FileFacts facts = FileFacts::WhenShown);

// A file of an area, open for reading. What is sent is read through this descriptor (closed
// when it goes), so a name swapped for a link or another file after the look-up changes
// nothing; size and modified are the open file's own.
class OpenedAreaFile {
 public:
  OpenedAreaFile(int descriptor, std::string name, std::uint64_t size, std::int64_t modified);
  ~OpenedAreaFile();
  OpenedAreaFile(OpenedAreaFile&& other) noexcept;
  OpenedAreaFile& operator=(OpenedAreaFile&& other) noexcept;
  OpenedAreaFile(const OpenedAreaFile&) = delete;
  OpenedAreaFile& operator=(const OpenedAreaFile&) = delete;

  int Descriptor() const { return descriptor_; }  // close-on-exec
  const std::string& Name() const { return name_; }
  std::uint64_t Size() const { return size_; }
  std::int64_t Modified() const { return modified_; }

 private:
  int descriptor_ = -1;
  std::string name_;
  std::uint64_t size_ = 0;
  std::int64_t modified_ = 0;
};

// Opens the one file of that name in directory, by the same rules, looked up again (as a
// transfer does just before it sends): the directory is opened, the name opened in it
// without blocking (a FIFO or a device never holds the open up), and the open file must be a
// regular file. A link is followed only while every step of it stays inside the directory.
// None when the name has path parts, is not there, or is no longer a file inside it.
std::optional<OpenedAreaFile> OpenAreaFile(const std::string& directory, std::string_view name);

// The size and date of the file at path; false when it is no longer a regular file there.
bool ReadFileFacts(const std::string& path, std::uint64_t& size, std::int64_t& modified);

}  // namespace quibe::terminal
