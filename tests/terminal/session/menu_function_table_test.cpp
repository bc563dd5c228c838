// The menu functions the host carries out itself: one row a function, numbers and names each
// once, and every number the module calls reaches its own handler through the terminal host
// (what the caller's screen shows and what the session log says of it), a D in a list or in
// the batch reaching the transfers, any other number the screen that it is not available.
#include "terminal/session/menu_function_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/session/terminal_host.h"
#include "tests/host/screen_grid.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::ScreenGrid;
using testing::TempDir;
using testing::WriteBytes;

TEST(MenuFunctionTable, NumbersAndNamesAreEachOnceAndFoundByNumber) {
  std::set<std::int16_t> numbers;
  std::set<std::string> names;
  for (const MenuFunctionRow& row : MenuFunctionTable()) {
    SCOPED_TRACE(row.number);
    EXPECT_TRUE(numbers.insert(row.number).second) << "a second row for the number";
    ASSERT_NE(row.name, nullptr);
    EXPECT_NE(std::string(row.name), "");
    EXPECT_TRUE(names.insert(row.name).second) << "a second row named " << row.name;
    EXPECT_NE(row.run, nullptr);
    EXPECT_EQ(FindMenuFunction(row.number), &row);
    EXPECT_EQ(MenuFunctionName(row.number), row.name);
  }
  for (int number = -1; number <= 200; ++number) {
    const auto function = static_cast<std::int16_t>(number);
    EXPECT_EQ(FindMenuFunction(function) != nullptr, numbers.count(function) == 1) << number;
  }
}

TEST(MenuFunctionTable, WhatTheCallerReadsForEachFunction) {
  const struct {
    std::int16_t number;
    const char* name;
  } cases[] = {
      {ListFilesFunction, "List files"},
      {DownloadFunction, "Download"},
      {UploadFunction, "Upload"},
      {KeywordSearchFunction, "Keyword search"},
      {FileNameSearchFunction, "File-name search"},
      {EditTagsFunction, "Edit tagged files"},
      {7, "Menu function 7"},  // no row: named by its number
  };
  for (const auto& c : cases) EXPECT_EQ(MenuFunctionName(c.number), c.name) << c.number;
  // The module's own numbers for them, which its menus call.
  EXPECT_EQ(ListFilesFunction, 31);
  EXPECT_EQ(DownloadFunction, 32);
  EXPECT_EQ(UploadFunction, 33);
  EXPECT_EQ(KeywordSearchFunction, 35);
  EXPECT_EQ(FileNameSearchFunction, 36);
  EXPECT_EQ(ShowFileFunction, 45);
  EXPECT_EQ(EditTagsFunction, 68);
}

// A board of one area with one file, a help file, and a terminal host for one caller whose
// keys are on the line before the host reads; the line hangs up after them.
class HostMenuFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles("[area 1]\nname = Open\nfiles = open\n", "board.ini",
                                       dir.path, error))
        << error;
    std::filesystem::create_directories(dir.path + "/open");
    WriteBytes(dir.path + "/open/FILES.BBS", "DEMO.ZIP  A demo of the board\r\n");
    WriteBytes(dir.path + "/open/DEMO.ZIP", std::string(1000, 'z'));
    WriteBytes(dir.path + "/HELP.TXT", "Help from the sysop's own file\r\n");
  }

  // What the caller's screen shows and the log says once the functions have run with the
  // keys typed, each with its data text, until the keys run out.
  struct Seen {
    std::string screen;
    std::string log;
  };
  struct Call {
    std::int16_t number;
    std::string data;
  };
  Seen Run(const std::vector<Call>& calls, const std::string& keys) {
    int line[2];
    EXPECT_EQ(::pipe(line), 0);
    EXPECT_EQ(::write(line[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(line[1]);
    const std::string shown = dir.path + "/screen";
    const std::string logged = dir.path + "/log";
    ::unlink(shown.c_str());
    ::unlink(logged.c_str());
    const int screen = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    {
      TerminalOutput output(screen, Charset::Cp437);
      CallerInput input(line[0], Charset::Cp437, {}, output);
      HostOptions options;
      options.systemDirectory = dir.path;
      const SessionLog log(logged, 1);
      TerminalHost host(options, output, input, log);
      try {
        for (const Call& call : calls) host.MenuFunction(call.number, call.data.c_str());
      } catch (const CallerGone&) {
        // the keys have run out
      }
      output.Flush();
    }
    ::close(screen);
    ::close(line[0]);
    return {ScreenText(shown), FileText(logged)};
  }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The screen as the caller last saw it, a line a row.
  static std::string ScreenText(const std::string& path) {
    ScreenGrid grid;
    grid.Feed(FileText(path));
    std::string text;
    for (int row = 1; row <= ScreenGrid::Rows; ++row) text += grid.Row(row) + "\n";
    return text;
  }

  TempDir dir;
};

// Each row of the table, called by its number, runs its own handler: the screen it leaves
// and the log line it writes name it, and no other's.
TEST_F(HostMenuFunctions, EveryNumberReachesItsOwnHandler) {
  const std::string help = dir.path + "/HELP.TXT";
  const struct Case {
    std::int16_t number;
    std::string data;
    std::string keys;
    std::string shown;   // on the caller's screen at the end
    std::string logged;  // in the session log
  } cases[] = {
      {31, "+1", "", "Area 1: Open", "\"event\":\"listing\",\"function\":31,\"area\":1"},
      // no batch: the areas' files to tag
      {32, "+1", "", "Area 1: Open", "\"event\":\"listing\",\"function\":32,\"area\":1"},
      {33, "", "", "Uploads are not taken here.",
       "\"event\":\"note\",\"function\":33,\"note\":\"no area takes uploads"},
      {35, "+1", "board\r", "1 file with \"board\" in 1 area",
       "\"event\":\"search\",\"function\":35,\"pattern\":\"board\""},
      {36, "+1", "DEMO.*\r", "1 file named like \"DEMO.*\" in 1 area",
       "\"event\":\"search\",\"function\":36,\"pattern\":\"DEMO.*\""},
      {45, help, "", "Help from the sysop's own file", "\"event\":\"menu\",\"function\":45"},
      {68, "", "", "Your batch of files to download", "\"event\":\"menu\",\"function\":68"},
  };
  std::set<std::int16_t> tried;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " \"" + c.data + "\"");
    tried.insert(c.number);
    const Seen seen = Run({{c.number, c.data}}, c.keys);
    EXPECT_NE(seen.screen.find(c.shown), std::string::npos) << seen.screen;
    EXPECT_NE(seen.log.find(c.logged), std::string::npos) << seen.log;
    EXPECT_EQ(seen.log.find("\"event\":\"unavailable\""), std::string::npos) << seen.log;
  }
  // A row added without a case here is no row tried.
  std::set<std::int16_t> rows;
  for (const MenuFunctionRow& row : MenuFunctionTable()) rows.insert(row.number);
  EXPECT_EQ(tried, rows);
}

// A D in a list or on the batch screen goes on to the transfers: the batch offered, or the
// line that it is empty; a download with a batch offers it at once.
TEST_F(HostMenuFunctions, ADownloadAskedForInTheLibraryReachesTheTransfers) {
  const struct Case {
    const char* what;
    std::vector<Call> calls;
    std::string keys;
    std::string shown;
  } cases[] = {
      {"D in the list", {{31, "+1"}}, " D", "(Enter) send  (Escape) back"},
      {"back in the list after it", {{31, "+1"}}, " D\x1b", "Area 1: Open"},
      {"D in a search's list", {{36, "+1"}}, "DEMO.*\r D", "(Enter) send  (Escape) back"},
      {"D on the batch screen",
       {{68, ""}},
       "D",
       "Your batch is empty: tag files with Space first."},
      {"a download with a batch", {{31, "+1"}, {32, "+1"}}, " \x1b", "(Enter) send  (Escape) back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = Run(c.calls, c.keys);
    EXPECT_NE(seen.screen.find(c.shown), std::string::npos) << seen.screen;
  }
}

// A library function's notice is titled with the function's name and number.
TEST_F(HostMenuFunctions, ANoticeIsTitledWithItsFunctionsName) {
  const struct Case {
    std::int16_t number;
    const char* title;
    const char* line;
  } cases[] = {
      {31, "List files  (menu function 31)", "There is no such file area on this board."},
      {32, "Download  (menu function 32)", "There is no such file area on this board."},
      {35, "Keyword search  (menu function 35)", "None of the file areas asked for is set up"},
      {36, "File-name search  (menu function 36)", "None of the file areas asked for is set up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const Seen seen = Run({{c.number, "+9"}}, "");
    EXPECT_NE(seen.screen.find(c.title), std::string::npos) << seen.screen;
    EXPECT_NE(seen.screen.find(c.line), std::string::npos) << seen.screen;
  }
}

// A number the table has no row for, and that no program is mapped to, shows that it is not
// available, names it by its number, and is logged as such.
TEST_F(HostMenuFunctions, AnyOtherNumberIsNotAvailable) {
  for (const std::int16_t number : {0, 7, 34, 46, 69, -1}) {
    SCOPED_TRACE(number);
    const Seen seen = Run({{number, "+1"}}, "");
    const std::string name = "Menu function " + std::to_string(number);
    EXPECT_NE(seen.screen.find(name + " is not available on this board."), std::string::npos)
        << seen.screen;
    EXPECT_NE(seen.log.find("\"event\":\"unavailable\",\"function\":" + std::to_string(number)),
              std::string::npos)
        << seen.log;
  }
}

}  // namespace
}  // namespace quibe::terminal
