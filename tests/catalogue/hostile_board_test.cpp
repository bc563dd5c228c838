// Damaged and hand-edited boards, run through the whole module: names that fill their field,
// control bytes, "%" and colour codes in names, thousands of records, empty files, a directory
// and an unreadable file where a catalogue file belongs. Whatever the files hold, every row
// keeps its 79 columns and nothing is drawn off the caller's 79 by 24 screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/area_loader.h"
#include "catalogue/group_loader.h"
#include "catalogue/row_text.h"
#include "driver/module_main.h"
#include "support/fixed_text.h"
#include "tests/catalogue/catalogue_files.h"
#include "tests/host/screen_grid.h"
#include "ui/key_code.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

// The characters of a screen row as ScreenGrid shows them (one UTF-8 sequence each).
int CharacterCount(const std::string& row) {
  int count = 0;
  for (char c : row) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// A name as its row shows it: the first 64 characters, control bytes as "?", and the code
// page's characters as ScreenGrid renders them.
std::string Shown(const std::string& name) {
  std::string shown;
  for (std::size_t i = 0; i < name.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == 0) break;
    if (c < 0x20 || c == 0x7F) {
      shown += '?';
    } else if (c == 0xFA) {
      shown += "·";
    } else if (c == 0xC4) {
      shown += "─";
    } else if (c == 0xF9) {
      shown += "∙";
    } else if (c >= 0x80) {
      shown += '?';
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

std::string Dots(int count) {
  std::string dots;
  for (int i = 0; i < count; ++i) dots += "·";
  return dots;
}

class HostileBoardTest : public ::testing::Test {
 protected:
  HostileBoardTest() { host.user.level = 10; }

  std::int16_t Run(std::vector<std::string> words = {}) {
    words.insert(words.begin(), host.dir.path + "\\QUIBE.PEX");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ModuleMain(context, static_cast<int>(argv.size()), argv.data());
  }

  void Escape() { host.Type("\x1b").Idle(9); }
  void Press(KeyCode key) { host.Extended(static_cast<std::uint8_t>(key >> 8)); }

  // The screen as it stood before the end of the run cleared it.
  ScreenGrid LastScreen() const {
    const std::size_t end = host.output.rfind(ScreenReset);
    ScreenGrid grid;
    grid.Feed(std::string_view(host.output).substr(0, end));
    return grid;
  }

  // Nothing drawn off the screen in the whole run, and every list row on each screen, as it
  // stood when the next screen cleared it, of 79 columns.
  void ExpectScreensKeptInBounds() const {
    ScreenGrid whole;
    whole.Feed(host.output);
    EXPECT_FALSE(whole.wroteOutside);
    std::size_t from = 0;
    int screens = 0;
    while (from < host.output.size()) {
      std::size_t next = host.output.find("\x1b[2J", from + 1);
      if (next == std::string::npos) next = host.output.size();
      ScreenGrid screen;
      screen.Feed(std::string_view(host.output).substr(from, next - from));
      for (int r = FirstListRow; r <= LastListRow; ++r) {
        const std::string row = screen.Row(r);
        if (row.rfind("[", 0) == 0) {
          EXPECT_EQ(CharacterCount(row), 79) << "screen " << screens << " row " << r << ": " << row;
        }
      }
      ++screens;
      from = next;
    }
  }

  // The end sequence ran: hook removed, lists freed.
  void ExpectCleanEnd() const {
    EXPECT_FALSE(host.HandlerInstalled());
    EXPECT_EQ(context.memory.live, 0);
  }

  ScriptedHost host;
  ModuleContext context{host};
};

struct NameCase {
  const char* what;
  std::string name;
};

// Names of every troublesome form, as a group and as an area.
const NameCase NameCases[] = {
    {"64 characters, no fill dots", std::string(64, 'a')},
    {"65 characters, cut after 64", std::string(64, 'b') + "B"},
    {"239 characters", std::string(239, 'c')},
    {"control bytes", "Ctl\x01\x02\x07\x08\t\n\r\x1b[2J\x1b[31m\x7f end"},
    {"per-cent signs", "100% %s%n%d%%%c%-99999s"},
    {"bytes of the default colour codes", "\x01\x02\x03\x04\x05\x06\x07 colours"},
    {"code page characters", "\xfa\xc4\xf9\xff\x80 high"},
};

TEST_F(HostileBoardTest, EveryKindOfNameKeepsItsRowIn79Columns) {
  std::vector<GroupFields> groups;
  std::vector<AreaFields> areas;
  for (const NameCase& c : NameCases) {
    groups.push_back({c.name});
    AreaFields area;
    area.name = c.name;
    area.groups = {1, 0, 0, 0};
    areas.push_back(area);
  }
  // Names that fill their whole field leave it without a zero byte.
  groups.push_back({std::string(80, 'g')});
  AreaFields full;
  full.name = std::string(240, 'f');
  full.allGroups = 1;
  areas.push_back(full);
  WriteGroups(host, groups);
  WriteAreas(host, areas);

  host.Type("\r");  // the first group's areas
  host.Type(" ");   // tag the first area: its name changes colour
  host.Type("R");   // redraw the whole screen
  Escape();
  EXPECT_EQ(Run(), 0);

  ScreenGrid screen = LastScreen();
  for (std::size_t i = 0; i < std::size(NameCases); ++i) {
    SCOPED_TRACE(NameCases[i].what);
    const std::string row = screen.Row(FirstListRow + static_cast<int>(i));
    EXPECT_EQ(row.rfind("[" + std::string(3, ' ') + std::to_string(i + 1) + "]···", 0), 0u) << row;
    EXPECT_NE(row.find(Shown(NameCases[i].name)), std::string::npos) << row;
    EXPECT_EQ(CharacterCount(row), 79) << row;
  }
  const std::string fullRow = screen.Row(FirstListRow + static_cast<int>(std::size(NameCases)));
  EXPECT_NE(fullRow.find(std::string(64, 'f') + "·T·HDD"), std::string::npos) << fullRow;
  ExpectScreensKeptInBounds();
  ExpectCleanEnd();
}

TEST_F(HostileBoardTest, AGroupNameFillingItsFieldShowsNoByteOfTheFieldsBehindIt) {
  // The level and flags behind the name are letters here: a name read past its field would
  // show them.
  std::string record = std::string(80, 'n') + "LLRRRRFFFFhosthosts";
  record.resize(GroupRecordSize, 'x');
  WriteBytes(host.PathOf("FGROUPS.PB"), record);
  WriteAreas(host, {});
  host.user.level = 0xFFFF;
  host.accessRule = [](std::uint16_t, std::uint32_t) { return true; };
  Escape();
  EXPECT_EQ(Run(), 0);
  const std::string row = LastScreen().Row(FirstListRow);
  EXPECT_EQ(row, "[   1]···" + std::string(64, 'n') + "···HDD");
  ExpectScreensKeptInBounds();
}

TEST_F(HostileBoardTest, FiveDigitNumbersKeepTheRowAndTheBarIn79Columns) {
  // 12,000 areas, most of them empty slots: the named ones carry four- and five-digit
  // numbers, shown on two pages.
  std::vector<AreaFields> areas(12000);
  for (int n = 9990; n <= 10010; ++n) areas[n - 1].name = "Area " + std::to_string(n);
  for (int n = 11995; n <= 12000; ++n) areas[n - 1].name = "Last " + std::to_string(n);
  WriteGroups(host, {{"Everything"}});
  WriteAreas(host, areas);

  Press(KeyRight);  // the second page: 10010, then 11995 to 12000
  Press(KeyDown);   // the bar over 11995
  host.Type(" ");   // tag it; the bar moves on
  Press(KeyEnd);    // the bar over 12000
  Escape();
  EXPECT_EQ(Run({"-a"}), 0);

  ScreenGrid screen = LastScreen();
  EXPECT_EQ(screen.Row(FirstListRow), "[10010]··Area 10010" + Dots(54) + "·T·HDD");
  EXPECT_EQ(screen.Row(FirstListRow + 1), "[11995]··Last 11995" + Dots(54) + "·T·HDD");
  EXPECT_EQ(screen.LookAt(10, FirstListRow + 1), "code 2");  // the tagged name's colour
  EXPECT_EQ(screen.Row(FirstListRow + 6), "[12000]··Last 12000" + Dots(54) + "·T·HDD");
  EXPECT_EQ(screen.Row(FirstListRow + 7), "");
  EXPECT_EQ(screen.cursorRow, FirstListRow + 6);
  EXPECT_EQ(screen.cursorColumn, 6);  // the cursor rests on the fifth digit
  ExpectScreensKeptInBounds();
  ExpectCleanEnd();
}

// A file of the largest size the numbers allow: every record is an area, and the last page
// is reached through the group filter.
TEST_F(HostileBoardTest, AFileOf32767AreasLoadsAndShowsItsLastPage) {
  std::vector<AreaFields> areas(32767);
  for (int n = 1; n <= 32767; ++n) {
    areas[n - 1].name = "Area " + std::to_string(n);
    areas[n - 1].groups = {static_cast<std::uint8_t>(n > 32757 ? 2 : 1), 0, 0, 0};
  }
  WriteAreas(host, areas);
  WriteGroups(host, {{"Most"}, {"Last ten"}});

  Press(KeyEnd);
  host.Type(" ");
  Escape();
  EXPECT_EQ(Run({"-a", "-n2"}), 0);
  ScreenGrid screen = LastScreen();
  EXPECT_NE(screen.Row(FirstListRow).find("[32758]··Area 32758"), std::string::npos);
  EXPECT_NE(screen.Row(FirstListRow + 9).find("[32767]··Area 32767"), std::string::npos);
  EXPECT_EQ(screen.Row(FirstListRow + 10), "");
  ExpectScreensKeptInBounds();
  ExpectCleanEnd();
}

TEST_F(HostileBoardTest, EveryRowOfLargeFilesHas79VisibleColumns) {
  for (int records : {12000, 32767}) {
    SCOPED_TRACE(records);
    std::vector<AreaFields> areas(records);
    for (int n = 1; n <= records; ++n) {
      areas[n - 1].name = std::string(static_cast<std::size_t>(n % 70), 'x');  // 0 is empty
    }
    WriteAreas(host, areas);
    UiContext ui(host);
    CopyText(ui.systemPath, host.SystemDirectory());
    MemorySource memory;
    CatalogueList* list = ListCreate<CatalogueEntry>(memory);
    ASSERT_NE(LoadAreas(ui, list), -1);
    int count = 0;
    int last = 0;
    for (CatalogueEntry* e = ListFirst(list); e != nullptr; e = ListNext(e)) {
      ++count;
      last = e->number;
      int visible = 0;
      for (const char* c = e->text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x20) ++visible;
      }
      ASSERT_EQ(visible, 79) << "area " << e->number;
      ASSERT_EQ(std::strlen(e->text), 88u) << "area " << e->number;
    }
    EXPECT_EQ(count, records - records / 70);  // every 70th record is an empty slot
    EXPECT_EQ(last, records % 70 == 0 ? records - 1 : records);
    ListDestroy(list);
    EXPECT_EQ(memory.live, 0);
  }
}

TEST_F(HostileBoardTest, EmptyFilesShowTheNoEntriesMessage) {
  struct Case {
    const char* what;
    bool groupsEmpty;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"both files of 0 bytes", true, {}},
      {"an area file of 0 bytes under a group", false, {}},
      {"an area file of 0 bytes, areas only", false, {"-a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost fresh;
    WriteBytes(fresh.PathOf("FGROUPS.PB"), "");
    if (!c.groupsEmpty) WriteGroups(fresh, {{"Games"}});
    WriteBytes(fresh.PathOf("FILECFG.PRO"), "");
    ModuleContext run(fresh);
    if (!c.groupsEmpty && c.words.empty()) fresh.Type("\r");            // into the group's areas
    fresh.Type("\r");                                                   // past the message
    if (!c.groupsEmpty && c.words.empty()) fresh.Type("\x1b").Idle(9);  // back in the groups
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), fresh.dir.path + "\\QUIBE.PEX");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    EXPECT_EQ(ModuleMain(run, static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_NE(fresh.output.find("There are no entries for this selection."), std::string::npos);
    EXPECT_TRUE(fresh.ScriptDone());
    EXPECT_FALSE(fresh.HandlerInstalled());
    EXPECT_EQ(run.memory.live, 0);
    ScreenGrid grid;
    grid.Feed(fresh.output);
    EXPECT_FALSE(grid.wroteOutside);
  }
}

// A catalogue file that cannot be read ends the run before any list is shown.
class UnreadableCatalogueTest : public HostileBoardTest,
                                public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WriteGroups(host, {{"Games"}});
    AreaFields area;
    area.name = "Arcade";
    area.allGroups = 1;
    WriteAreas(host, {area});
  }

  void ExpectRunEndsAtOnce() {
    host.Type("\r");  // would open the group, were a list shown
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.output, ScreenReset);  // no list screen, only the end's reset
    ExpectCleanEnd();
  }
};

TEST_P(UnreadableCatalogueTest, ADirectoryInItsPlace) {
  const std::string path = host.PathOf(GetParam());
  std::remove(path.c_str());
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  ExpectRunEndsAtOnce();
}

TEST_P(UnreadableCatalogueTest, AFileWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  ASSERT_EQ(::chmod(host.PathOf(GetParam()).c_str(), 0), 0);
  ExpectRunEndsAtOnce();
}

TEST_P(UnreadableCatalogueTest, ALinkThatLeadsNowhere) {
  // Unreadable also for root: the name resolves to itself.
  const std::string path = host.PathOf(GetParam());
  std::remove(path.c_str());
  ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0);
  ExpectRunEndsAtOnce();
}

INSTANTIATE_TEST_SUITE_P(BothFiles, UnreadableCatalogueTest,
                         ::testing::Values("FGROUPS.PB", "FILECFG.PRO"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                           return std::string(file.param).substr(0, std::strcspn(file.param, "."));
                         });

}  // namespace
}  // namespace quibe::testing
