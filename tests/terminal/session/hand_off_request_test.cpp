// The request of a handed-off menu function: which areas a data text names, and their codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "terminal/session/hand_off.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

TEST(HandOffRequest, TheAreasADataTextNames) {
  const struct {
    const char* data;
    const char* areas;
  } cases[] = {
      {"", ""},
      {"12", "12"},                         // the list action's one area
      {"+3 +17 ", "3 17"},                  // a tagged or group selection
      {"/K abc 12", "12"},                  // the sysop's Data, then the area
      {"+3 +3 +17 3 ", "3 17"},             // each area once, in its first place
      {"*", "*"},                           // every area
      {"/F *", "*"},                        // every area behind the sysop's Data
      {"+0 +32768 -4 +x 12a 1e3 ++5", ""},  // no area numbers
      {"+32767  1", "32767 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    const HandOffFields fields = ComposeHandOff(31, c.data, {});
    EXPECT_EQ(fields.data, c.data);
    EXPECT_EQ(fields.areas, c.areas);
  }
}

TEST(HandOffRequest, CodesStandInTheAreasOrderWithADashForNone) {
  const board::AreaCodes codes = {{3, "games_dos"}, {17, "util"}};
  const HandOffFields tagged = ComposeHandOff(32, "+17 +4 +3 ", codes);
  EXPECT_EQ(tagged.function, 32);
  EXPECT_EQ(tagged.data, "+17 +4 +3 ");
  EXPECT_EQ(tagged.areas, "17 4 3");
  EXPECT_EQ(tagged.codes, "util - games_dos");

  const HandOffFields all = ComposeHandOff(35, "*", codes);
  EXPECT_EQ(all.areas, "*");
  EXPECT_EQ(all.codes, "*");

  const HandOffFields none = ComposeHandOff(33, "/U", codes);  // an upload names no area
  EXPECT_EQ(none.data, "/U");
  EXPECT_EQ(none.areas, "");
  EXPECT_EQ(none.codes, "");
}

TEST(HandOffRequest, AnUploadThatNamesNoAreaIsForTheCallersCurrentOne) {
  const board::AreaCodes codes = {{3, "games_dos"}, {17, "util"}};
  const struct {
    std::int16_t function;
    const char* data;
    int current;
    const char* areas;
    const char* codes;
  } cases[] = {
      {33, "", 17, "17", "util"},       // the module's upload: the area under the bar
      {33, "/U", 3, "3", "games_dos"},  // the sysop's Data names none either
      {33, "", 8, "8", "-"},            // an area without a code
      {33, "3", 17, "3", "games_dos"},  // an area the data names wins
      {33, "*", 17, "*", "*"},          // every area stays every area
      {33, "", 0, "", ""},              // no current area: none named
      {68, "", 17, "", ""},             // not an upload: nothing added
      {31, "", 17, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.function) + " \"" + c.data + "\" " + std::to_string(c.current));
    const HandOffFields fields = ComposeHandOff(c.function, c.data, codes, c.current);
    EXPECT_EQ(fields.data, c.data);  // the data text itself is never changed
    EXPECT_EQ(fields.areas, c.areas);
    EXPECT_EQ(fields.codes, c.codes);
  }
}

TEST(HandOffRequest, TheCodeMapIsFoundWhateverTheCaseOfItsName) {
  testing::TempDir dir;
  EXPECT_TRUE(ReadAreaCodes(dir.path).empty());  // no map: no codes
  testing::WriteBytes(dir.path + "/AreaCode.Txt", "2=two\r\n9=nine\r\n");
  EXPECT_EQ(ReadAreaCodes(dir.path), (board::AreaCodes{{2, "two"}, {9, "nine"}}));
}

// A map past 4 MiB is cut there, not refused: its first codes still name the areas, and a
// line beyond the cut is not read.
TEST(HandOffRequest, AMapLongerThanTheLimitIsReadUpToIt) {
  testing::TempDir dir;
  const std::string remark = "; " + std::string(1021, 'x') + "\n";  // 1 KiB a line
  std::string map = "2=two\n";
  for (int i = 0; i < 5 * 1024; ++i) map += remark;  // 5 MiB
  map += "9=nine\n";
  testing::WriteBytes(dir.path + "/AREACODE.TXT", map);
  EXPECT_EQ(ReadAreaCodes(dir.path), (board::AreaCodes{{2, "two"}}));
}

// A FIFO under the map's name is no map: the read neither waits for a writer nor fails.
TEST(HandOffRequest, AFifoUnderTheMapsNameIsNoMap) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path + "/AREACODE.TXT").c_str(), 0600), 0);
  EXPECT_TRUE(ReadAreaCodes(dir.path).empty());
}

}  // namespace

}  // namespace quibe::terminal
