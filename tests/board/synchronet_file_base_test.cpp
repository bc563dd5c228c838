// What jsexec prints of Synchronet's file base, read strictly, and the listing made of it.
#include "board/synchronet_file_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/synchronet_listing.h"

namespace quibe::board {

namespace {

constexpr const char* Head = "quibe-file-base 1\n";

// An export of one read directory holding the file lines given.
std::string OneDirectory(const std::vector<std::string>& files) {
  std::string text = std::string(Head) +
                     "dir code=main_games base=read files=" + std::to_string(files.size()) + "\n";
  // The entries come without a line end; it is added here, so an entry must not bring its own.
  for (const std::string& file : files) text += file + "\n";
  return text + "end dirs=1 files=" + std::to_string(files.size()) + "\n";
}

// One file line without its line end, the fields in the order the parser demands. The values go in
// as they are, nothing is escaped here: a test writes "%20" for a blank itself, and a test of
// refusals can pass a raw blank or control byte. An empty value still leaves its field, as in
// "ext=" at the end of the line.
std::string FileLine(const std::string& name, const std::string& desc, const std::string& ext = "",
                     const std::string& from = "Sysop", const std::string& added = "1798931181") {
  return "file name=" + name + " from=" + from + " added=" + added + " desc=" + desc +
         " ext=" + ext;
}

// One directory for each state of a base: read with its files, none, and unread with a reason.
// Only the read one has a files count and file lines, but the end line counts all three
// directories.
TEST(SynchronetFileBase, ReadsEachDirectoryAndFileAsEscaped) {
  // An escape takes exactly two hex digits after "%", or four after "%u": "%01Hshareware" is the
  // byte 1 followed by "Hshareware", and "%82" is the single byte 0x82. "%u20AC" stands for one
  // character that no single byte holds here, so one "?" comes out of it.
  const std::string text = std::string(Head) + "dir code=main_games base=read files=2\n" +
                           FileLine("DOOM.ZIP", "Doom%20%01Hshareware%01N", "Episode%20one%0D%0A",
                                    "Bob%20Smith", "1798931181") +
                           "\n" + FileLine("CAF%82.TXT", "Caf%82%20%u20AC%20menu", "", "", "0") +
                           "\n"
                           "dir code=main_new base=none\n"
                           "dir code=main_bad base=unread why=smb_open%20returned%20-2\n"
                           "end dirs=3 files=2\n";
  std::vector<SynchronetBaseDirectory> dirs;
  std::string error;
  ASSERT_TRUE(ParseSynchronetBase(text, dirs, error)) << error;
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0].code, "main_games");
  EXPECT_EQ(dirs[0].base, SynchronetBaseDirectory::Base::Read);
  ASSERT_EQ(dirs[0].files.size(), 2u);
  const SynchronetBaseFile& doom = dirs[0].files[0];
  EXPECT_EQ(doom.name, "DOOM.ZIP");
  EXPECT_EQ(doom.uploader, "Bob Smith");
  EXPECT_EQ(doom.added, 1798931181u);
  EXPECT_EQ(doom.description, "Doom \x01Hshareware\x01N");  // the base's bytes, unchanged
  EXPECT_EQ(doom.extended, "Episode one\r\n");
  const SynchronetBaseFile& cafe = dirs[0].files[1];
  EXPECT_EQ(cafe.name, "CAF\x82.TXT");            // code page 437's é, as a byte
  EXPECT_EQ(cafe.description, "Caf\x82 ? menu");  // a character past its bytes: "?"
  EXPECT_EQ(cafe.uploader, "");
  // A directory without a base is still handed on, in its place and with no files, and is kept
  // apart from one whose base could not be read. The reason of the latter is unescaped like any
  // other value.
  EXPECT_EQ(dirs[1].base, SynchronetBaseDirectory::Base::None);
  EXPECT_TRUE(dirs[1].files.empty());
  EXPECT_EQ(dirs[2].base, SynchronetBaseDirectory::Base::Unread);
  EXPECT_EQ(dirs[2].why, "smb_open returned -2");
}

TEST(SynchronetFileBase, AnythingButTheExportIsRefused) {
  // A line the parser accepts, so a case using it unchanged is refused for what stands around it.
  const std::string good = FileLine("A.ZIP", "text");
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"empty", "", "0: the export ends early: it has no end line"},
      {"another program's output", "JSexec v3.22\n" + OneDirectory({good}),
       "1: not the export of Synchronet's file base (version 1)"},
      {"a later version", "quibe-file-base 2\nend dirs=0 files=0\n",
       "1: not the export of Synchronet's file base (version 1)"},
      {"cut before its end", std::string(Head) + "dir code=a base=read files=1\n" + good + "\n",
       "3: the export ends early: it has no end line"},
      {"cut inside a line", std::string(Head) + "dir code=a base=read files=1\nfile name=A",
       "3: the line has no end"},
      {"fewer files than counted",
       std::string(Head) + "dir code=a base=read files=2\n" + good + "\nend dirs=1 files=1\n",
       "4: its directory's files end early"},
      {"more files than counted",
       std::string(Head) + "dir code=a base=read files=1\n" + good + "\n" + good +
           "\nend dirs=1 files=2\n",
       "4: a file line its directory did not count"},
      {"a file before any directory", std::string(Head) + good + "\nend dirs=0 files=1\n",
       "2: a file line its directory did not count"},
      {"counts of the end wrong", std::string(Head) + "dir code=a base=none\nend dirs=2 files=0\n",
       "3: the counts of the end do not match the lines before it"},
      {"a line after the end", OneDirectory({good}) + "dir code=b base=none\n",
       "5: a line after the end"},
      {"an unknown line", std::string(Head) + "rm -rf /\nend dirs=0 files=0\n",
       "2: a line that is none of the export's"},
      {"a raw blank in a value", OneDirectory({FileLine("A.ZIP", "two words")}),
       "3: a file line that cannot be read"},
      {"a raw byte past ASCII", OneDirectory({FileLine("A.ZIP", "caf\x82")}),
       "3: a file line that cannot be read"},
      {"a raw control byte", OneDirectory({FileLine("A.ZIP", "a\x1b[2Jb")}),
       "3: a file line that cannot be read"},
      {"a CR before the line end", OneDirectory({FileLine("A.ZIP", "text\r")}),
       "3: a file line that cannot be read"},
      {"a broken escape", OneDirectory({FileLine("A.ZIP", "100%")}),
       "3: a file line that cannot be read"},
      {"a short escape", OneDirectory({FileLine("A.ZIP", "%u20A")}),
       "3: a file line that cannot be read"},
      {"fields out of order", OneDirectory({"file from=Sysop name=A.ZIP added=1 desc=a ext="}),
       "3: a file line that cannot be read"},
      {"a field left out", OneDirectory({"file name=A.ZIP from=Sysop added=1 desc=a"}),
       "3: a file line that cannot be read"},
      {"a field too many", OneDirectory({good + " size=10"}), "3: a file line that cannot be read"},
      {"two blanks between fields",
       OneDirectory({"file name=A.ZIP  from=Sysop added=1 desc=a ext="}),
       "3: a file line that cannot be read"},
      {"a time that is no number", OneDirectory({FileLine("A.ZIP", "a", "", "x", "-1")}),
       "3: a file line that cannot be read"},
      {"a time past 64 bits",
       OneDirectory({FileLine("A.ZIP", "a", "", "x", "99999999999999999999")}),
       "3: a file line that cannot be read"},
      {"a count with a sign", std::string(Head) + "dir code=a base=read files=+1\n",
       "2: a directory line that cannot be read"},
      {"an unknown base", std::string(Head) + "dir code=a base=maybe\nend dirs=1 files=0\n",
       "2: a directory line that cannot be read"},
      {"no code", std::string(Head) + "dir code= base=none\nend dirs=1 files=0\n",
       "2: a directory line that cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An entry that none of the texts holds: a parser that cleared dirs, or added to it before
    // failing, would be caught by the checks below.
    std::vector<SynchronetBaseDirectory> dirs{
        {"kept", SynchronetBaseDirectory::Base::None, "", {}}};
    std::string error;
    EXPECT_FALSE(ParseSynchronetBase(c.text, dirs, error));
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(dirs.size(), 1u);  // what was there is left as it was
    EXPECT_EQ(dirs[0].code, "kept");
  }
}

// Wraps files as a directory whose base was read. Code and state are the same for each test, as
// the listings expected below depend on the files alone.
SynchronetBaseDirectory Directory(std::vector<SynchronetBaseFile> files) {
  return {"main_games", SynchronetBaseDirectory::Base::Read, "", std::move(files)};
}

// The first line of text follows the name, and each later one starts with a blank, which makes it
// a continuation and not a new file. Empty lines of the extended description are dropped. A
// summary that merely repeats its start is left out, blanks and line ends not counting as
// differences: "a star Gravity" matches "a  star\r\nGravity". A continuation beginning with "|" or
// "+" gets a "| " before it, so that the reader strips that mark and not the text's own.
TEST(SynchronetListing, DescriptionsBecomeListingLinesWithoutTheirControlBytes) {
  // A hundred words on one line (989 bytes): cut at the last blank before 760 bytes.
  std::string words;
  // The second pair of parentheses makes the right side a std::string first; without it two plain
  // character pointers would be added, which does not compile.
  for (int i = 0; i < 100; ++i) words += (i == 0 ? "" : " ") + ("keyword" + std::to_string(i));
  // The blanks after the two-digit words stand at 99, 109 and so on, so the last one at or before
  // 760 is at 759, after "keyword76". The first piece has 759 bytes, the blank is dropped, and 229
  // bytes are left for the second. The name and its blank do not count towards the 760.
  const std::size_t cut = words.rfind(' ', 760);
  std::string manyLines;
  for (int i = 0; i < 80; ++i) manyLines += "line " + std::to_string(i) + "\r\n";
  std::string sixtyKept = "A.ZIP line top";
  for (int i = 0; i < 59; ++i) sixtyKept += "\r\n line " + std::to_string(i);
  // In the attribute case the literal is split before "1red" because a hex escape takes every hex
  // digit that follows: in one piece, the "1" would become part of the byte and not the code after
  // it.
  const struct {
    const char* what;
    // The values are in the order name, uploader, time added, description, extended description.
    // Uploader and time stay empty throughout, as the listing shows neither.
    SynchronetBaseFile file;
    std::string line;  // what the listing holds of it
  } cases[] = {
      {"a summary alone", {"DOOM.ZIP", "", 0, "Doom shareware", ""}, "DOOM.ZIP Doom shareware\r\n"},
      {"no description at all", {"BARE.ZIP", "", 0, "", ""}, "BARE.ZIP\r\n"},
      {"attribute codes dropped",
       {"A.ZIP", "", 0,
        "\x01HBright\x01N and \x01"
        "1red",
        ""},
       "A.ZIP Bright and red\r\n"},
      {"control bytes dropped, tabs as blanks",
       {"A.ZIP", "", 0, "clear\x1b[2J\x07 screen\tnow\x7f\x1a!", ""},
       "A.ZIP clear[2J screen now!\r\n"},
      {"line ends of a summary are blanks",
       {"A.ZIP", "", 0, "one\r\ntwo", ""},
       "A.ZIP one  two\r\n"},
      {"blanks around dropped", {"A.ZIP", "", 0, "   spaced out   ", ""}, "A.ZIP spaced out\r\n"},
      {"code page 437 bytes kept",
       {"CAF\x82.TXT", "", 0, "Caf\x82 \xb0\xb1\xb2 \xe1", ""},
       "CAF\x82.TXT Caf\x82 \xb0\xb1\xb2 \xe1\r\n"},
      {"an extended description below the summary",
       {"A.ZIP", "", 0, "Summary", "First line\r\n\r\n  Second, indented\nThird\r\n"},
       "A.ZIP Summary\r\n First line\r\n Second, indented\r\n Third\r\n"},
      {"a summary Synchronet made of the extended description's start",
       {"SPACEWAR.ZIP", "", 0, "SPACEWAR v2.1 - duel around a star Gravity",
        "SPACEWAR v2.1 - duel around a  star\r\nGravity wells\r\n\r\n"},
       "SPACEWAR.ZIP SPACEWAR v2.1 - duel around a  star\r\n Gravity wells\r\n"},
      {"an extended description alone",
       {"A.ZIP", "", 0, "", "Only\r\nthese\r\n"},
       "A.ZIP Only\r\n these\r\n"},
      {"a line the reader would strip of its mark",
       {"A.ZIP", "", 0, "", "Top\r\n|piped\r\n+plus"},
       "A.ZIP Top\r\n | |piped\r\n | +plus\r\n"},
      {"a line no longer than the reader keeps, wrapped at a blank",
       {"A.ZIP", "", 0, words + " ", ""},
       "A.ZIP " + words.substr(0, cut) + "\r\n " + words.substr(cut + 1) + "\r\n"},
      {"a line without blanks cut where it must be",
       {"A.ZIP", "", 0, std::string(1700, 'x'), ""},
       "A.ZIP " + std::string(760, 'x') + "\r\n " + std::string(760, 'x') + "\r\n " +
           std::string(180, 'x') + "\r\n"},
      {"more lines than the reader keeps",
       {"A.ZIP", "", 0, "line top", manyLines},
       sixtyKept + "\r\n"},
      {"a line that would pass for a file's stays a continuation",
       {"A.ZIP", "", 0, "x\r\nFAKE.ZIP injected", "ok\r\nEVIL.EXE injected too\r\n"},
       "A.ZIP x  FAKE.ZIP injected\r\n ok\r\n EVIL.EXE injected too\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at a value no case expects, so the check for 0 proves that the call sets the count
    // itself.
    std::size_t refused = 9;
    EXPECT_EQ(SynchronetListing(Directory({c.file}), refused), c.line);
    EXPECT_EQ(refused, 0u);
  }
}

// A refused file loses its whole entry and is counted, while the files after it are still listed.
// Bytes past ASCII are not refused as such: the test above keeps "CAF\x82.TXT", where such a byte
// is not the first.
TEST(SynchronetListing, NamesThatAreNoPlainNamesAreLeftOut) {
  const char* refusedNames[] = {
      "",
      "two words.txt",
      "../../etc/passwd",
      "sub/dir.zip",
      "..\\..\\autoexec.bat",
      ".",
      "..",
      "tab\tname",
      "line\r\nFAKE.ZIP Injected description",
      "nul\x01.zip",
      "del\x7f.zip",
      "eof\x1a.zip",
      " lead.zip",
      "-dash.zip",
      "*star.zip",
      "|pipe.zip",
      "\xb0shade.zip",  // a box-drawing byte: the reader takes the line for a header
  };
  std::vector<SynchronetBaseFile> files;
  for (const char* name : refusedNames) files.push_back({name, "", 0, "hostile", ""});
  // The longest name that is kept has 255 bytes; one byte more and it is refused.
  files.push_back({std::string(255, 'N'), "", 0, "longest", ""});
  files.push_back({std::string(256, 'N'), "", 0, "too long", ""});
  // Comes last, so it also shows that a refusal does not end the listing, and that "_", "$" and
  // "!" are allowed in a name.
  files.push_back({"_ok$name!.zip", "", 0, "kept", ""});
  std::size_t refused = 0;
  EXPECT_EQ(SynchronetListing(Directory(files), refused),
            std::string(255, 'N') + " longest\r\n_ok$name!.zip kept\r\n");
  // The one added is the name of 256 bytes, which is not in refusedNames.
  EXPECT_EQ(refused, std::size(refusedNames) + 1);
}

}  // namespace

}  // namespace quibe::board
