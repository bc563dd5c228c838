/*
 * Builds a text index of files by content and looks uploads up in it. BuildDupeIndex writes its
 * lines through IndexLine and FindDuplicate takes them apart with Fields, so both must keep the
 * same field order. A matching line counts only once HashOf has read the file on disk again.
 */
#include "terminal/transfers/dupe_index.h"

#include <set>

#include "terminal/library/area_directory.h"
#include "terminal/transfers/file_hash.h"

namespace quibe::terminal {

namespace {

constexpr const char* IndexName = "QUIBE.DUP";

// The hash of the file now at directory/name when it is a regular file of that size.
std::string HashOf(const std::string& directory, const std::string& name, std::uint64_t size) {
  const std::optional<OpenedAreaFile> file = OpenAreaFile(directory, name);
  // Comparing sizes first spares reading a file whose length has changed. The empty result equals
  // no 64-digit hash.
  if (!file || file->Size() != size) return "";
  return Sha256OfFile(file->Descriptor());
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  // Empty fields are kept: "5\tab\t\tX" gives four, the third empty, and a line without a tab
  // gives one.
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

std::string DupeIndexPath(const std::string& systemDirectory) {
  return systemDirectory + "/" + IndexName;
}

std::string IndexLine(const IndexedFile& file) {
  return std::to_string(file.size) + "\t" + file.sha256 + "\t" + file.directory + "\t" + file.name +
         "\n";
}

bool IndexBuilt(std::string_view index) { return index.starts_with(DupeIndexHeader); }

std::string BuildDupeIndex(const std::vector<std::string>& directories) {
  std::string index(DupeIndexHeader);
  std::set<std::string> done;
  for (const std::string& directory : directories) {
    if (!done.insert(directory).second) continue;
    std::vector<DiskFile> files;
    std::string error;
    if (!ScanAreaDirectory(directory, "", files, error)) continue;
    for (const DiskFile& file : files) {
      // A name with a tab or a line end cannot be a line of it; no upload has one.
      if (file.name.find_first_of("\t\n") != std::string::npos) continue;
      const std::optional<OpenedAreaFile> opened = OpenAreaFile(directory, file.name);
      if (!opened) continue;
      const std::string sha = Sha256OfFile(opened->Descriptor());
      // A file that could not be read whole has an empty hash and gets no line.
      if (!sha.empty()) index += IndexLine({opened->Size(), sha, directory, file.name});
    }
  }
  return index;
}

std::optional<IndexedFile> FindDuplicate(std::string_view index, std::uint64_t size,
                                         std::string_view sha256) {
  // The tab is part of the prefix, so size 12 does not match a line of size 123.
  const std::string sizeField = std::to_string(size) + "\t";
  while (!index.empty()) {
    const std::size_t end = index.find('\n');
    if (end == std::string_view::npos) break;  // a line cut short
    const std::string_view line = index.substr(0, end);
    index.remove_prefix(end + 1);
    if (!line.starts_with(sizeField)) continue;
    const std::vector<std::string_view> fields = Fields(line);
    // A tab inside a directory's name would make five fields, and such a line is passed over.
    if (fields.size() != 4 || fields[1] != sha256) continue;
    IndexedFile found{size, std::string(sha256), std::string(fields[2]), std::string(fields[3])};
    // When the file is gone or differs, the search goes on to later lines.
    if (HashOf(found.directory, found.name, size) == sha256) return found;
  }
  return std::nullopt;
}

}  // namespace quibe::terminal
