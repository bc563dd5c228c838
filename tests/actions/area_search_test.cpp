// The area search: the search-text prompt, the matches on row 24, tagging from a match and
// the not-found message; and the text match under it.
#include <string>
#include <vector>

#include "actions/search.h"
#include "catalogue/row_text.h"
#include "tests/actions/action_fixture.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

class AreaSearchTest : public ActionTest {
 protected:
  // What the search-text prompt writes, with the host's echo of the typed text.
  static std::string SearchPrompt(const std::string& typed) {
    return At(1, 24) + "\x1b[K" +
           "\x1b[0;36mE\x1b[1;37mnter \x1b[0;36ms\x1b[1;37mearch \x1b[0;36ms\x1b[1;37mtring"
           "\x1b[0;36m: " +
           typed;
  }
  // A match of an area named name (at most 64 characters): the row text from the name on,
  // that is the name, the fill dots' colour byte and the dots, 30 bytes in all.
  std::string MatchLine(const std::string& name) const {
    std::string shown = name + static_cast<char>(context.colors.FillDot) + std::string(64, '\xfa');
    shown.resize(30);
    return At(1, 24) + "\x1b[K\x1b[1;37m" + shown +
           "\xfa\xfa\x1b[0;34m(\x1b[1;37mEscape\x1b[0;34m) (\x1b[1;37mEnter\x1b[0;34m) "
           "\x1b[0;36mfor next \x1b[0;34m(\x1b[1;37mSpace\x1b[0;34m) \x1b[0;36mto toggle "
           "tag\x1b[1;37m";
  }
  std::string NotFoundEnd() const { return At(1, 24) + Message(NotFound); }
};

constexpr const char* LongName = "SUNSET %% pictures of the evening sky, some 40";

TEST_F(AreaSearchTest, EmptyTextReturnsAtOnce) {
  Add(1, "Sunday");
  host.Line("");
  SearchAreas(context, list, -1);
  EXPECT_EQ(host.output, SearchPrompt(""));
  EXPECT_EQ(host.lineRequests, std::vector<std::string>{"max=50 mode=128"});
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(AreaSearchTest, NoMatchShowsTheNotFoundMessage) {
  Add(1, "Sunday");
  Add(2, "Games");
  Add(3, "Music");
  host.Line("zzz").Type("\r");
  SearchAreas(context, list, -1);
  EXPECT_EQ(host.output, SearchPrompt("zzz") + NotFoundEnd());
  EXPECT_TRUE(host.ScriptDone());
}

// Enter goes on to the next match; other keys are ignored without output; the walk's end
// brings the not-found message also after matches. Names are cut to 30 bytes, and a per-cent
// sign shows as stored.
TEST_F(AreaSearchTest, EnterShowsEachMatchInTurnThenNotFound) {
  Add(1, "Sunday");
  Add(2, "Games");
  Add(3, LongName);
  host.Line("sun");
  host.Extended(0x48).Type("xy\t");
  host.Type("\r\r\r");
  SearchAreas(context, list, -1);
  EXPECT_EQ(host.output,
            SearchPrompt("sun") + MatchLine("Sunday") + MatchLine(LongName) + NotFoundEnd());
  EXPECT_EQ(MatchLine(LongName).find("evening"), std::string::npos);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_TRUE(TaggedNumbers().empty());
}

TEST_F(AreaSearchTest, EscapeAtAMatchEndsWithoutMessage) {
  Add(1, "Sunday");
  Add(3, "Sunset");
  host.Line("SUN");
  PressEscape();
  SearchAreas(context, list, -1);
  EXPECT_EQ(host.output, SearchPrompt("SUN") + MatchLine("Sunday"));
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_TRUE(host.menuCalls.empty());
}

TEST_F(AreaSearchTest, SpaceTogglesTheTagAndGoesOn) {
  Add(1, "Sunday");
  CatalogueEntry& games = Add(2, "Games");
  const char taggedColor = static_cast<char>(context.colors.TaggedText);
  const char nameColor = static_cast<char>(context.colors.NameText);

  host.Line("games").Type(" \r");
  SearchAreas(context, list, -1);
  EXPECT_EQ(host.output, SearchPrompt("games") + MatchLine("Games") + NotFoundEnd());
  EXPECT_EQ(TaggedNumbers(), std::vector<std::uint16_t>{2});
  EXPECT_EQ(context.taggedCount, 1);
  EXPECT_EQ(games.text[RowNameColorIndex], taggedColor);

  host.Line("GAMES").Type(" \r");
  SearchAreas(context, list, -1);
  EXPECT_TRUE(TaggedNumbers().empty());
  EXPECT_EQ(context.taggedCount, 0);
  EXPECT_EQ(games.text[RowNameColorIndex], nameColor);
  EXPECT_TRUE(host.ScriptDone());
}

// Which areas a search text finds, seen by tagging every match with Space: the whole row
// takes part (number, name, medium word), and only areas that pass the filter.
TEST_F(AreaSearchTest, MatchesTheWholeRowOfTheFilteredAreas) {
  Add(1, "Sunday", 0, 1);
  Add(2, "Games", CdRom, 2);
  Add(12, "SUNSET", 0, 1);
  Add(30, "Moon 100%", AllGroups, 0);
  struct Search {
    const char* text;
    std::int16_t groupFilter;
    std::vector<std::uint16_t> found;
  };
  const Search searches[] = {
      {"sun", -1, {1, 12}}, {"SuN", 1, {1, 12}}, {"hdd", -1, {1, 12, 30}}, {"cdr", -1, {2}},
      {"12", -1, {12}},     {"100%", -1, {30}},  {"hdd", 2, {30}},         {"sun", 2, {}},
      {"games", 1, {}},     {"ames", 2, {2}},
  };
  for (const Search& search : searches) {
    SCOPED_TRACE(search.text);
    host.Line(search.text);
    for (std::size_t i = 0; i < search.found.size(); ++i) host.Type(" ");
    host.Type("\r");
    SearchAreas(context, list, search.groupFilter);
    EXPECT_EQ(TaggedNumbers(), search.found);
    EXPECT_EQ(context.taggedCount, static_cast<std::int16_t>(search.found.size()));
    EXPECT_TRUE(host.ScriptDone());
    for (std::uint16_t number : search.found) {
      Entry(number).flags &= ~Tagged;
      UpdateTagLook(context, Entry(number));
    }
  }
}

TEST(FindNoCaseTest, FindsThePatternIgnoringTheCaseOfAToZ) {
  struct Find {
    const char* text;
    const char* pattern;
    int at;  // -1: not found
  };
  const Find finds[] = {
      {"Hello World", "world", 6},
      {"Hello World", "WORLD", 6},
      {"xAx", "a", 1},
      {"aab", "AB", 1},   // a first-letter match that fails is passed over
      {"ab", "abc", -1},  // the text ends first
      {"", "a", -1},
      {"[", "{", -1},  // only letters have another case
      {"@`", "`", 1},
      {"\x84", "\x8e", -1},  // accented letters match exactly as they are
      {"x\x84", "\x84", 1},
      {"abc", "", 0},
  };
  for (const Find& find : finds) {
    SCOPED_TRACE(std::string(find.text) + " / " + find.pattern);
    const char* place = FindNoCase(find.text, find.pattern);
    if (find.at < 0) {
      EXPECT_EQ(place, nullptr);
    } else {
      EXPECT_EQ(place, find.text + find.at);
    }
  }
}

}  // namespace
}  // namespace quibe::testing
