#include "board/synchronet_import.h"

#include <filesystem>
#include <map>
#include <vector>

#include "board/synchronet_access.h"
#include "common/ascii_text.h"
#include "common/ini_reader.h"

namespace quibe::board {

namespace {

namespace fs = std::filesystem;

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;

  // The value of key (case-blind, the first one, as Synchronet reads it), or fallback.
  std::string Get(std::string_view key, std::string_view fallback = "") const {
    for (const auto& [k, v] : keys) {
      if (common::SameIgnoringCase(k, key)) return v;
    }
    return std::string(fallback);
  }
};

// Synchronet's ini syntax as its configuration files use it: ";" alone starts a remark, and
// a line without '=' is passed over, as Synchronet passes it over. Lines before the first
// section are the root section's.
bool ReadIni(std::string_view text, std::vector<IniSection>& sections, std::string& error) {
  sections.assign(1, IniSection{});
  const auto readLine = [&](const common::IniLine& line, common::IniError&) {
    if (line.kind == common::IniLine::Kind::Section) {
      sections.push_back({std::string(line.name), {}});
    } else {
      sections.back().keys.emplace_back(std::string(line.name), std::string(line.value));
    }
    return true;
  };
  common::IniError failure;
  if (common::ReadIni(text, {.remarks = ";", .passOverLinesWithoutEquals = true}, readLine,
                      failure)) {
    return true;
  }
  error = failure.At();
  return false;
}

bool StartsWithCaseBlind(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && common::SameIgnoringCase(text.substr(0, head.size()), head);
}

// A configured directory as an absolute one: relative ones lie under base.
std::string Resolve(const std::string& path, const std::string& base) {
  fs::path resolved = fs::path(path).is_absolute() ? fs::path(path) : fs::path(base) / path;
  std::string text = resolved.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

struct Library {
  int group = 0;
  std::string codePrefix;
  std::string parentPath;  // absolute, or empty
  MappedAccess access;
  MappedAccess downloadAccess;  // its download_ars, which each of its directories adds
  MappedAccess uploadAccess;    // its upload_ars, likewise
  std::string uploadArs;
};

// A directory's upload_ars and its library's (Synchronet's user_can_upload asks both) as its
// uploads: yes when whoever sees the directory may upload into it; no, and said, when the
// requirement cannot be mapped or lets fewer callers upload than see the directory, which the
// host file's yes or no cannot express.
void MapUploads(BoardImport& board, int number, const MappedAccess& seeing,
                const MappedAccess& uploading, const std::string& text, const std::string& label) {
  if (!uploading.mapped) {
    board.Note(label + ": its upload_ars '" + text + "' maps to nothing here: uploads = no");
    return;
  }
  const bool narrower = seeing.mapped && (uploading.level > seeing.level ||
                                          (uploading.requiredFlags & ~seeing.requiredFlags) != 0 ||
                                          (uploading.forbiddenFlags & ~seeing.forbiddenFlags) != 0);
  if (narrower) {
    board.Note(label + ": its upload_ars '" + text +
               "' lets fewer callers upload than see it: uploads = no");
    return;
  }
  if (!board.AllowUploads(number)) board.Note(label + ": it has no directory: uploads = no");
}

}  // namespace

bool ImportSynchronet(std::string_view fileIni, std::string_view mainIni,
                      const std::string& ctrlDirectory, BoardImport& board, std::string& error,
                      std::string* execDirectory) {
  std::vector<IniSection> sections;
  if (!ReadIni(fileIni, sections, error)) return false;
  std::vector<IniSection> mainSections;
  std::string mainError;
  std::string dataDirectory = "../data/";
  std::string exec = "../exec/";
  if (!mainIni.empty() && ReadIni(mainIni, mainSections, mainError)) {
    for (const IniSection& s : mainSections) {
      if (!common::SameIgnoringCase(s.name, "dir")) continue;
      dataDirectory = s.Get("data", dataDirectory);
      exec = s.Get("exec", exec);
    }
  }
  dataDirectory = Resolve(dataDirectory, ctrlDirectory);
  if (execDirectory != nullptr) *execDirectory = Resolve(exec, ctrlDirectory);

  std::map<std::string, Library> libraries;  // by upper-cased name
  for (const IniSection& section : sections) {
    if (!StartsWithCaseBlind(section.name, "lib:")) continue;
    const std::string name = section.name.substr(4);
    const std::string label = "library " + name;
    Library library;
    library.access = MapSynchronetArs(section.Get("ars"));
    library.downloadAccess = MapSynchronetArs(section.Get("download_ars"));
    library.uploadArs = section.Get("upload_ars");
    library.uploadAccess = MapSynchronetArs(library.uploadArs);
    library.group = board.AddGroup(section.Get("description", name), library.access, label);
    library.codePrefix = section.Get("code_prefix");
    const std::string parent = section.Get("parent_path");
    if (!parent.empty()) library.parentPath = Resolve(parent, ctrlDirectory);
    libraries[common::UpperAscii(name)] = library;
  }

  for (const IniSection& section : sections) {
    if (!StartsWithCaseBlind(section.name, "dir:")) continue;
    const std::string rest = section.name.substr(4);
    const std::size_t colon = rest.rfind(':');
    const std::string libraryName = colon == std::string::npos ? "" : rest.substr(0, colon);
    const std::string code = colon == std::string::npos ? rest : rest.substr(colon + 1);
    const std::string label = "directory " + rest;
    const auto library = libraries.find(common::UpperAscii(libraryName));
    if (colon == std::string::npos || library == libraries.end()) {
      board.Note(label + ": its library is not in file.ini: left out");
      continue;
    }
    const std::string internalCode = common::LowerAscii(library->second.codePrefix + code);
    std::string dataDir = section.Get("data_dir");
    dataDir = dataDir.empty() ? dataDirectory + "/dirs" : Resolve(dataDir, ctrlDirectory);
    std::string path = section.Get("path");
    if (path.empty()) path = internalCode;
    const std::string& base =
        library->second.parentPath.empty() ? dataDir : library->second.parentPath;
    // Quibe lists a directory and may send its files itself: whoever Synchronet would not
    // let download from it (the library's and the directory's download_ars) may not see it.
    const MappedAccess access =
        BothRequired(BothRequired(library->second.access, MapSynchronetArs(section.Get("ars"))),
                     BothRequired(library->second.downloadAccess,
                                  MapSynchronetArs(section.Get("download_ars"))));
    const int number = board.AddArea({library->second.group}, section.Get("description", code),
                                     access, Resolve(path, base), internalCode, label);
    if (number == 0) continue;
    const std::string uploadArs = section.Get("upload_ars");
    const std::string both = library->second.uploadArs.empty() || uploadArs.empty()
                                 ? library->second.uploadArs + uploadArs
                                 : library->second.uploadArs + " AND " + uploadArs;
    MapUploads(board, number, access,
               BothRequired(library->second.uploadAccess, MapSynchronetArs(uploadArs)), both,
               label);
  }
  return true;
}

}  // namespace quibe::board
