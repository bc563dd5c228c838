// The source tree's layers hold: no file includes a folder above its own. A library linked
// only downward could still include a header from above and link by luck of the final
// program; this catches it where the include is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder under src/, with the folders its files may include.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    std::map<std::string, std::set<std::string>> table;
    // The module, from its edge up.
    const std::vector<std::string> module = {"host", "support", "catalogue",
                                             "ui",   "actions", "driver"};
    std::set<std::string> below;
    for (const std::string& folder : module) {
      below.insert(folder);
      table[folder] = below;
    }
    // The helpers shared by the board library and the terminal host, and the board library.
    table["common"] = {"common"};
    table["board"] = {"board", "common"};
    // The terminal host, from bytes on the wire up to one caller's session.
    std::set<std::string> terminal = {"terminal/wire", "common"};
    table["terminal/wire"] = terminal;
    terminal.insert({"terminal/files", "host"});
    table["terminal/files"] = terminal;
    terminal.insert("terminal/line");
    table["terminal/line"] = terminal;
    terminal.insert("terminal/library");
    table["terminal/library"] = terminal;
    terminal.insert("terminal/screens");
    table["terminal/screens"] = terminal;
    terminal.insert("terminal/transfers");
    table["terminal/transfers"] = terminal;
    terminal.insert({"terminal/setup", "board"});
    table["terminal/setup"] = terminal;
    terminal.insert({"terminal/session", "ui", "catalogue", "support"});
    table["terminal/session"] = terminal;
    // The program's main joins the host to the module's driver.
    terminal.insert({"driver", "actions"});
    table["terminal"] = terminal;
    return table;
  }();
  return allowed;
}

// The folder a file under src/ belongs to: "terminal/line" for src/terminal/line/x.cpp,
// "terminal" for src/terminal/main.cpp.
std::string FolderOf(const fs::path& relative) {
  const fs::path parent = relative.parent_path();
  return parent.generic_string();
}

// The folder a quoted include names: "terminal/wire" for "terminal/wire/cp437.h".
std::string IncludedFolder(const std::string& name) {
  const auto slash = name.find('/');
  if (slash == std::string::npos) return "";
  if (name.compare(0, slash, "terminal") == 0) {
    const auto second = name.find('/', slash + 1);
    if (second != std::string::npos) return name.substr(0, second);
  }
  return name.substr(0, slash);
}

// Headers of the module that a folder outside it may include as well, though the rest of
// their folder stays above it: the record files' layout, which the board library writes as
// the module reads it. Such a header includes nothing but the standard library.
const std::map<std::string, std::set<std::string>>& SharedLeaves() {
  static const std::map<std::string, std::set<std::string>> leaves = {
      {"board", {"catalogue/record_layout.h"}},
  };
  return leaves;
}

bool MayInclude(const std::string& folder, const std::string& name) {
  const std::string included = IncludedFolder(name);
  if (included.empty() || AllowedIncludes().at(folder).count(included) != 0) return true;
  const auto leaves = SharedLeaves().find(folder);
  return leaves != SharedLeaves().end() && leaves->second.count(name) != 0;
}

TEST(IncludeOrder, NoSourceFileIncludesAFolderAboveItsOwn) {
  const char* root = QUIBE_SOURCE_ROOT;
  const fs::path src = fs::path(root) / "src";
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
      continue;
    }
    ++files;
    const fs::path relative = fs::relative(path, src);
    const std::string folder = FolderOf(relative);
    const auto rule = AllowedIncludes().find(folder);
    if (rule == AllowedIncludes().end()) {
      faults.push_back(relative.generic_string() + ": a folder with no place in the layers");
      continue;
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      const std::string directive = "#include \"";
      if (line.rfind(directive, 0) != 0) continue;
      const auto close = line.find('"', directive.size());
      const std::string name = line.substr(directive.size(), close - directive.size());
      if (!MayInclude(folder, name)) {
        faults.push_back(relative.generic_string() + " includes " + name);
      }
    }
  }
  EXPECT_GT(files, 50) << "the source tree was not found under " << src;
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The README's map of the source, one row a folder, names every folder of the layers, and
// names no folder that is not there.
TEST(IncludeOrder, TheReadmesMapNamesEveryFolderOfTheTree) {
  const char* root = QUIBE_SOURCE_ROOT;
  std::ifstream in(fs::path(root) / "README.md");
  ASSERT_TRUE(in) << "README.md in " << root;
  std::set<std::string> mapped;
  std::string line;
  const std::string row = "| `src/";
  while (std::getline(in, line)) {
    if (line.rfind(row, 0) != 0) continue;
    const auto close = line.find('`', row.size());
    if (close == std::string::npos) continue;
    std::string folder = line.substr(row.size(), close - row.size());
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    mapped.insert(folder);
  }
  for (const auto& [folder, allowed] : AllowedIncludes()) {
    if (folder == "terminal") continue;  // main.cpp, a row of its own
    EXPECT_EQ(mapped.count(folder), 1u) << "src/" << folder << "/ has no row in the README's map";
  }
  for (const std::string& folder : mapped) {
    if (folder == "terminal/main.cpp") continue;
    EXPECT_TRUE(fs::is_directory(fs::path(root) / "src" / folder))
        << "the README's map names src/" << folder << "/, which is not there";
  }
}

TEST(IncludeOrder, ASharedLeafIncludesOnlyTheStandardLibrary) {
  const char* root = QUIBE_SOURCE_ROOT;
  for (const auto& [folder, leaves] : SharedLeaves()) {
    for (const std::string& leaf : leaves) {
      std::ifstream in(fs::path(root) / "src" / leaf);
      ASSERT_TRUE(in) << leaf;
      std::string line;
      while (std::getline(in, line)) {
        EXPECT_NE(line.rfind("#include \"", 0), 0u) << leaf << ": " << line;
      }
    }
  }
  EXPECT_TRUE(MayInclude("board", "catalogue/record_layout.h"));
  EXPECT_FALSE(MayInclude("board", "catalogue/area_loader.h"));
  EXPECT_FALSE(MayInclude("common", "catalogue/record_layout.h"));
}

TEST(IncludeOrder, AnIncludeIsNamedByItsLayer) {
  EXPECT_EQ(IncludedFolder("terminal/wire/cp437.h"), "terminal/wire");
  EXPECT_EQ(IncludedFolder("host/host.h"), "host");
  EXPECT_EQ(IncludedFolder("local.h"), "");
  EXPECT_EQ(AllowedIncludes().at("terminal/line").count("terminal/screens"), 0u);
  EXPECT_EQ(AllowedIncludes().at("terminal/session").count("driver"), 0u);
  EXPECT_EQ(AllowedIncludes().at("terminal").count("driver"), 1u);
  EXPECT_EQ(AllowedIncludes().at("common").count("board"), 0u);
  EXPECT_EQ(AllowedIncludes().at("board").count("terminal/wire"), 0u);
}

}  // namespace
