// What an import from ENiGMA½ makes of its upload rights, its file base and a board imported
// before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_import.h"
#include "tests/host/temp_dir.h"

namespace quibe::board {

namespace {

using Lines = std::vector<std::string>;

// The notes of a case, and last what the import says of a tree (root) without a file base.
Lines WithNoFileBase(const char* note, const std::string& root) {
  Lines notes;
  if (!std::string(note).empty()) notes.push_back(note);
  notes.push_back("enigma: there is no file base at " + root +
                  "/db/file.sqlite3: the areas' descriptions are their folders' FILES.BBS");
  return notes;
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The built quibe-catalog run in folder with the arguments (each quoted for the shell).
ToolRun Catalog(const std::string& folder, const std::vector<std::string>& arguments) {
  std::string command = "cd '" + folder + "' && '" QUIBE_CATALOG_PROGRAM "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >'" + folder + "/.out' 2>'" + folder + "/.err'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadBytes(folder + "/.out"),
          testing::ReadBytes(folder + "/.err")};
}

TEST(EnigmaImport, EnigmaWriteAcsOpensUploadsToWhoeverSeesTheArea) {
  struct Case {
    const char* acs;
    bool uploads;
    const char* note;  // "" none
  };
  const Case cases[] = {
      {"write: GM[users]", true, ""},
      {"write: GM[users,sysops]", true, ""},
      {"read: GM[sysops]\n   write: GM[sysops]", true, ""},
      {"read: GM[sysops]\n   write: GM[users]", true, ""},
      // ENiGMA's own default: only sysops upload.
      {"read: GM[users]", false, ""},
      {"write: GM[sysops]", false,
       "enigma: area a: the write ACS 'GM[sysops]' lets fewer callers upload than see the "
       "area: uploads = no"},
      {"write: GM[l33t]", false,
       "enigma: area a: the write ACS 'GM[l33t]' has no match in levels and flags: uploads = no"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path + "/config");
    testing::WriteBytes(
        dir.path + "/config/config.hjson",
        std::string("fileBase: {\n storageTags: {\n  t: /srv/t\n }\n areas: {\n"
                    "  a: {\n   name: A\n   storageTags: [ \"t\" ]\n   acs: {\n   ") +
            c.acs + "\n   }\n  }\n }\n}\n");
    BoardImport board("enigma");
    ASSERT_EQ(ReadBbsConfiguration("enigma", dir.path + "/config/config.hjson", board).status,
              ImportOutcome::Status::Done)
        << c.acs;
    ASSERT_EQ(board.Records().libraries.count(1), 1u) << c.acs;
    EXPECT_EQ(board.Records().libraries.at(1).uploads, c.uploads) << c.acs;
    EXPECT_EQ(board.Notes(), WithNoFileBase(c.note, dir.path)) << c.acs;
  }
}

TEST(EnigmaImport, AnEnigmaFileBaseThatCannotBeReadStopsTheImport) {
  // Numbering on without the descriptions would pass for a board whose files have none.
  const struct {
    const char* bytes;
    const char* error;
  } cases[] = {
      {"not a database at all, just some text that is long enough to have a header\n",
       "file.sqlite3: cannot read ENiGMA's file table: file is not a database"},
      {"", "file.sqlite3: cannot read ENiGMA's file table: no such table: file"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path + "/config");
    std::filesystem::create_directory(dir.path + "/db");
    testing::WriteBytes(dir.path + "/db/file.sqlite3", c.bytes);
    testing::WriteBytes(dir.path + "/config/config.hjson",
                        "fileBase: {\n storageTags: {\n  t: /srv/t\n }\n areas: {\n  a: {\n"
                        "   name: A\n   storageTags: [ \"t\" ]\n  }\n }\n}\n");
    BoardImport board("enigma");
    const ImportOutcome outcome =
        ReadBbsConfiguration("enigma", dir.path + "/config/config.hjson", board);
    EXPECT_EQ(outcome.status, ImportOutcome::Status::CannotRead) << c.error;
    EXPECT_EQ(outcome.error, dir.path + "/db/" + c.error);
    EXPECT_EQ(testing::ReadBytes(dir.path + "/db/file.sqlite3"), c.bytes) << "never written";
  }
}

TEST(EnigmaImport, ImportAgainKeepsEachAreasNumberByItsCode) {
  testing::TempDir dir;
  // An area's hjson: its tag, its name, its storage tag.
  const auto area = [](const std::string& tag) {
    return "  \"" + tag + "\": {\n   name: " + tag + "\n   storageTags: [ \"t\" ]\n  }\n";
  };
  const auto config = [&](const std::vector<std::string>& tags) {
    std::string text = "fileBase: {\n storageTags: {\n  t: /srv/t\n }\n areas: {\n";
    for (const std::string& tag : tags) text += area(tag);
    return text + " }\n}\n";
  };
  const auto codes = [&]() {
    std::string lines;
    const std::string text = testing::ReadBytes(dir.path + "/board/AREACODE.TXT");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      if (!line.empty() && line[0] != ';') lines += line + " ";
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  };
  testing::WriteBytes(dir.path + "/config.hjson", config({"dos", "amiga", "odd tag", "uploads"}));
  ToolRun run = Catalog(dir.path, {"import", "enigma", "config.hjson", "board"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(codes(), "1=dos 2=amiga 4=uploads ");

  // A sysop adds an area at the top and removes one: the others keep their numbers (the
  // tagless one too), the new one comes after them, the removed one's number stays empty.
  testing::WriteBytes(dir.path + "/config.hjson", config({"c64", "dos", "odd tag", "uploads"}));
  run = Catalog(dir.path, {"import", "enigma", "config.hjson", "board"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(codes(), "1=dos 4=uploads 5=c64 ");
  EXPECT_NE(run.err.find("quibe-catalog: enigma: area c64 is new since the last import: "
                         "numbered 5\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("quibe-catalog: enigma: area number 2 (amiga) is no longer in the "
                         "BBS: its number is kept empty\n"),
            std::string::npos)
      << run.err;
  ToolRun dump = Catalog(dir.path, {"dump", "--source", "board"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("[area 3]\nname = odd tag\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("[area 5]\nname = c64\n"), std::string::npos) << dump.out;

  // Once more, nothing changed: the same numbers, and the empty one is not handed out.
  testing::WriteBytes(dir.path + "/config.hjson",
                      config({"c64", "dos", "odd tag", "uploads", "pc"}));
  run = Catalog(dir.path, {"import", "enigma", "config.hjson", "board"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(codes(), "1=dos 4=uploads 5=c64 6=pc ");
  EXPECT_EQ(run.err.find("c64 is new"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace quibe::board
