// A big list's first page goes to the caller before the rest of its rows are read and before
// the title's count of new files, which takes every file's date; the screen the caller ends
// with is the one a list read whole and dated first draws, cell for cell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "terminal/screens/file_list_screen.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/line/pipe_line.h"
#include "tests/terminal/line/scripted_line_clock.h"
#include "tests/terminal/program/screen_difference.h"
#include "tests/terminal/program/vterm_screen.h"

namespace quibe::testing {
namespace {

using terminal::AreaEntry;
using terminal::Charset;
using terminal::FileListItem;
using terminal::FileListView;

constexpr int Files = 45;
constexpr std::int64_t NewSince = 1700000000;

// 45 files on disk, every third dated before NewSince, and a header; the rows know no size
// or date yet unless dated is set.
std::vector<FileListItem> Items(const TempDir& dir, bool dated) {
  std::vector<FileListItem> items;
  AreaEntry header;
  header.header = true;
  header.text = "-- The area --";
  items.push_back({header, 7});
  for (int i = 1; i <= Files; ++i) {
    AreaEntry entry;
    entry.text = "F" + std::to_string(i) + ".ZIP";
    entry.description = {"File number " + std::to_string(i)};
    entry.SetPath(dir.path + "/" + entry.text);
    if (dated) {
      struct stat status = {};
      EXPECT_EQ(stat(entry.Path().c_str(), &status), 0);
      entry.size = static_cast<std::uint64_t>(status.st_size);
      entry.modified = status.st_mtime;
      entry.factsKnown = true;
    }
    items.push_back({entry, 7});
  }
  return items;
}

struct Shown {
  std::string bytes;          // all the list sent
  std::string beforeTheRest;  // what it had sent when it asked for the rest
  int restCalls = 0;
};

// The list shown until the keys' D, on a plain or a modelled line; with first, only that many
// rows are handed over at first and the rest when the list asks.
Shown Show(const TempDir& dir, bool dated, std::size_t first, bool modelled,
           const std::string& keys = "d") {
  terminal::PipeLine line;
  terminal::TerminalOutput output{line.screen[1], Charset::Utf8};
  if (modelled) output.ModelTheScreen();
  terminal::ScriptedLineClock clock;  // the keys' waits take no real time
  terminal::CallerSettings settings;
  settings.clock = &clock;
  terminal::CallerInput input{line.keys[0], Charset::Utf8, settings, output};
  FileListView view;
  view.title = "Area 7: Big";
  view.label = "Area files";
  view.newSince = NewSince;
  Shown run;
  const std::vector<FileListItem> items = Items(dir, dated);
  for (std::size_t i = 0; i < items.size() && (first == 0 || i < first); ++i) {
    view.items.push_back(items[i].entry, items[i].area);
  }
  if (first != 0) {
    // The rest outlives the list, which asks for it.
    view.rest = [&, first](terminal::ListRows& rows) {
      ++run.restCalls;
      run.beforeTheRest = line.Take();
      for (std::size_t i = first; i < items.size(); ++i) {
        rows.push_back(items[i].entry, items[i].area);
      }
    };
  }
  terminal::FileBatch batch;
  line.Put(keys);
  EXPECT_EQ(RunFileList(input, output, view, batch), terminal::FileListEnd::Download);
  output.Flush();  // keys read at once are drawn without a wait that sends them
  run.bytes = run.beforeTheRest + line.Take();
  return run;
}

std::string VtermRow(const std::string& bytes, int row) {
  VtermScreen screen;
  screen.Input(bytes);
  return screen.Row(row);
}

// How a caller could tell the two screens the bytes leave apart; empty when he could not.
std::string Difference(const std::string& expected, const std::string& shown) {
  VtermScreen first;
  first.Input(expected);
  VtermScreen second;
  second.Input(shown);
  return ScreenDifference(first, second);
}

TEST(FileListFirstPage, ThePageComesFirstAndTheScreenEndsAsAWholeDatedListDrawsIt) {
  TempDir dir;
  for (int i = 1; i <= Files; ++i) {
    const std::string path = dir.path + "/F" + std::to_string(i) + ".ZIP";
    WriteBytes(path, std::string(static_cast<std::size_t>(100 + i), 'x'));
    const std::time_t when = i % 3 == 0 ? NewSince - 86400 : NewSince + 86400;
    const struct utimbuf times = {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
  for (const bool modelled : {false, true}) {
    SCOPED_TRACE(modelled ? "through the screen's model" : "plain");
    const Shown whole = Show(dir, true, 0, modelled);
    EXPECT_NE(VtermRow(whole.bytes, 1).find("Area 7: Big  (45 files, 30 new)"), std::string::npos)
        << VtermRow(whole.bytes, 1);

    // Undated rows: the page first, then the title with its count.
    const Shown undated = Show(dir, false, 0, modelled);
    EXPECT_EQ(Difference(whole.bytes, undated.bytes), "");
    const std::size_t prompt = undated.bytes.find("Batch:");
    const std::size_t count = undated.bytes.find("30 new)");
    ASSERT_NE(prompt, std::string::npos);
    ASSERT_NE(count, std::string::npos);
    EXPECT_LT(prompt, count) << "the title's count came before the page";

    // The first rows alone: the page is sent before the rest is asked for, once.
    for (const std::size_t first : {std::size_t{21}, std::size_t{30}}) {
      SCOPED_TRACE(first);
      const Shown partial = Show(dir, false, first, modelled);
      EXPECT_EQ(partial.restCalls, 1);
      EXPECT_NE(partial.beforeTheRest.find("F19.ZIP"), std::string::npos);
      EXPECT_NE(partial.beforeTheRest.find("Batch:"), std::string::npos);
      EXPECT_EQ(partial.beforeTheRest.find(" new)"), std::string::npos);
      EXPECT_EQ(Difference(whole.bytes, partial.bytes), "");
      // The list pages on over the rows it read later, to the last page.
      const std::string rightTwice = "\x1b[C\x1b[Cd";
      const Shown paged = Show(dir, false, first, modelled, rightTwice);
      const Shown wholePaged = Show(dir, true, 0, modelled, rightTwice);
      EXPECT_EQ(VtermRow(wholePaged.bytes, 3).rfind(" F40.ZIP", 0), 0u)
          << VtermRow(wholePaged.bytes, 3);
      EXPECT_EQ(Difference(wholePaged.bytes, paged.bytes), "");
    }
  }
}

}  // namespace
}  // namespace quibe::testing
