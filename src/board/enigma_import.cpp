#include "board/enigma_import.h"

#include <filesystem>
#include <map>

#include "board/hjson_reader.h"

namespace quibe::board {

namespace {

namespace fs = std::filesystem;

// Lets ACS texts be compared whatever their spacing: "GM[users, sysops]" becomes
// "GM[users,sysops]".
std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

// A relative path is put under base, then "." and ".." are resolved by text alone, without looking
// at the disk: "../file_base" under "/enigma/config" gives "/enigma/file_base". A trailing slash
// goes, but a lone "/" is kept. The result is absolute only if path or base is.
std::string Absolute(const std::string& path, const std::string& base) {
  const fs::path p = fs::path(path).is_absolute() ? fs::path(path) : fs::path(base) / path;
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// fileBase members of the configuration and its includes, joined: a later file's storage
// tag or area of the same name replaces the earlier one in its place.
struct FileBase {
  std::string prefix;
  std::map<std::string, std::string> storageTags;
  std::vector<std::pair<std::string, const HjsonValue*>> areas;
  std::string boardName;
  std::string databases;  // paths.db
};

void Join(const HjsonValue& root, FileBase& base) {
  if (const HjsonValue* general = root.Member("general"); general && general->IsObject()) {
    if (const HjsonValue* name = general->Member("boardName")) base.boardName = name->text;
  }
  if (const HjsonValue* paths = root.Member("paths"); paths && paths->IsObject()) {
    if (const HjsonValue* db = paths->Member("db")) base.databases = db->text;
  }
  const HjsonValue* fileBase = root.Member("fileBase");
  if (fileBase == nullptr || !fileBase->IsObject()) return;
  if (const HjsonValue* prefix = fileBase->Member("areaStoragePrefix")) base.prefix = prefix->text;
  if (const HjsonValue* tags = fileBase->Member("storageTags"); tags && tags->IsObject()) {
    for (std::size_t i = 0; i < tags->keys.size(); ++i) {
      base.storageTags[tags->keys[i]] = tags->items[i].text;
    }
  }
  if (const HjsonValue* areas = fileBase->Member("areas"); areas && areas->IsObject()) {
    for (std::size_t i = 0; i < areas->keys.size(); ++i) {
      const std::string& tag = areas->keys[i];
      const HjsonValue& value = areas->items[i];
      bool replaced = false;
      for (auto& area : base.areas) {
        if (area.first == tag) {
          area.second = &value;
          replaced = true;
        }
      }
      if (!replaced) base.areas.emplace_back(tag, &value);
    }
  }
}

// An area's acs.write as its uploads: yes when whoever sees the area may write it, no (and
// said) when the ACS cannot be mapped or lets fewer callers write than see it, which the
// host file's yes or no cannot express. Without acs.write ENiGMA lets only its sysops
// upload, which the host file cannot say for one level either: uploads stay no, as for
// every area of a board without an upload area.
void MapUploads(BoardImport& board, int number, const MappedAccess& seeing, const HjsonValue& write,
                const std::string& label) {
  const MappedAccess writing = MapEnigmaAcs(write.text, "write");
  if (!writing.mapped) {
    board.Note(label + ": " + writing.why + ": uploads = no");
    return;
  }
  // An area made sysop-only is seen by sysops alone, who pass any ACS that maps.
  const bool narrower = seeing.mapped && (writing.level > seeing.level ||
                                          (writing.requiredFlags & ~seeing.requiredFlags) != 0 ||
                                          (writing.forbiddenFlags & ~seeing.forbiddenFlags) != 0);
  if (narrower) {
    board.Note(label + ": the write ACS '" + write.text +
               "' lets fewer callers upload than see the area: uploads = no");
    return;
  }
  if (!board.AllowUploads(number)) {
    board.Note(label +
               ": the write ACS lets callers upload, but it has no directory: uploads = no");
  }
}

}  // namespace

// Compares whole texts, blanks aside and case included; an ACS is not parsed. Anything else comes
// back with mapped false and a reason that quotes the ACS as it was written.
MappedAccess MapEnigmaAcs(std::string_view acs, std::string_view which) {
  const std::string compact = WithoutBlanks(acs);
  MappedAccess access;
  if (compact.empty() || compact == "GM[users]" || compact == "GM[users,sysops]" ||
      compact == "GM[sysops,users]") {
    return access;
  }
  if (compact == "GM[sysops]") {
    access.level = EnigmaSysopLevel;
    return access;
  }
  access.mapped = false;
  access.why = "the " + std::string(which) + " ACS '" + std::string(acs) +
               "' has no match in levels and flags";
  return access;
}

bool ImportEnigma(std::string_view configHjson, const std::string& configDirectory,
                  const IncludeReader& readInclude, BoardImport& board, std::string& error,
                  EnigmaBoardFacts* facts) {
  HjsonValue root;
  if (!ReadHjson(configHjson, root, error)) {
    error = "config.hjson:" + error;
    return false;
  }
  // The included files live as long as the import; their values are pointed into.
  std::vector<HjsonValue> included;
  if (const HjsonValue* includes = root.Member("includes");
      includes != nullptr && includes->kind == HjsonValue::Kind::Array) {
    included.reserve(includes->items.size());
    for (const HjsonValue& name : includes->items) {
      std::string text;
      if (!readInclude(name.text, text)) {
        error = name.text + ": cannot be read";
        return false;
      }
      HjsonValue value;
      if (!ReadHjson(text, value, error)) {
        error = name.text + ":" + error;
        return false;
      }
      included.push_back(std::move(value));
    }
  }
  FileBase base;
  Join(root, base);
  for (const HjsonValue& value : included) Join(value, base);
  if (base.areas.empty()) {
    error = "config.hjson: there is no fileBase.areas";
    return false;
  }
  const std::string prefix =
      Absolute(base.prefix.empty() ? "../file_base" : base.prefix, configDirectory);

  // ENiGMA resolves its paths from its own folder, which the configuration's folder lies in.
  if (facts != nullptr) {
    facts->fileBase =
        Absolute(base.databases.empty() ? "db" : base.databases, configDirectory + "/..") +
        "/file.sqlite3";
  }
  const int group = board.AddGroup(base.boardName.empty() ? "File Areas" : base.boardName,
                                   MappedAccess{}, "the one group");
  for (const auto& [tag, area] : base.areas) {
    const std::string label = "area " + tag;
    if (tag == "system_message_attachment" || tag == "system_temporary_download") {
      board.Note(label + ": ENiGMA's own, callers never see it: left out");
      continue;
    }
    const HjsonValue* name = area->Member("name");
    MappedAccess access;
    const HjsonValue* write = nullptr;
    if (const HjsonValue* acs = area->Member("acs"); acs && acs->IsObject()) {
      write = acs->Member("write");
      if (const HjsonValue* read = acs->Member("read")) access = MapEnigmaAcs(read->text);
      // Quibe sends the area's files itself: whoever may not download them may not see it.
      if (const HjsonValue* download = acs->Member("download")) {
        access = BothRequired(access, MapEnigmaAcs(download->text, "download"));
      }
    }
    std::string files;
    std::string storageTag;
    const HjsonValue* tags = area->Member("storageTags");
    if (tags != nullptr && tags->kind == HjsonValue::Kind::Array && !tags->items.empty()) {
      const std::string& first = tags->items.front().text;
      const auto found = base.storageTags.find(first);
      if (found == base.storageTags.end()) {
        board.Note(label + ": its storage tag " + first + " is not in fileBase.storageTags");
      } else {
        std::string path = found->second;
        if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/*") == 0) {
          path.resize(path.size() - 2);
          board.Note(label + ": storage tag " + first +
                     " takes in subdirectories, and the area's directory is only its top");
        }
        files = Absolute(path, prefix);
        storageTag = first;
      }
      if (tags->items.size() > 1) {
        board.Note(label + ": only its first storage tag (" + first +
                   ") is its directory; the others are not listed");
      }
    } else {
      board.Note(label + ": it has no storage tags, so no directory");
    }
    const int number =
        board.AddArea({group}, name != nullptr ? name->text : tag, access, files, tag, label);
    if (number != 0 && write != nullptr) MapUploads(board, number, access, *write, label);
    if (number != 0 && facts != nullptr && board.Records().libraries.contains(number)) {
      facts->areas.push_back({number, tag, storageTag});
    }
  }
  return true;
}

}  // namespace quibe::board
