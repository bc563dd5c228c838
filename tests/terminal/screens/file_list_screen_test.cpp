// The file list and the batch screen driven over a pipe line: which file each key reaches,
// what Space does to the batch at its limit and on an offline file, and what D and Escape
// hand back.
#include "terminal/screens/file_list_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "host/caller_gone.h"
#include "terminal/screens/batch_screen.h"
#include "terminal/wire/color_roles.h"
#include "tests/host/screen_grid.h"
#include "tests/terminal/line/pipe_line.h"
#include "tests/terminal/line/scripted_line_clock.h"

namespace quibe::terminal {
namespace {

const std::string Down = "\x1b[B";
const std::string Up = "\x1b[A";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
const std::string End = "\x1b[F";
const std::string Delete = "\x1b[3~";

AreaEntry Header(std::string text) {
  AreaEntry entry;
  entry.header = true;
  entry.text = std::move(text);
  return entry;
}

AreaEntry File(const std::string& name, bool online = true) {
  AreaEntry entry;
  entry.text = name;
  entry.description = {"about " + name};
  if (online) entry.SetPath("/area/" + name);
  entry.size = 100;
  entry.factsKnown = true;
  return entry;
}

// A header, 24 files (the 3rd offline), so two pages of 20 rows.
FileListView View() {
  FileListView view;
  view.title = "Area 5";
  view.label = "Area files";
  view.items.push_back(Header("-- header --"), 5);
  for (int i = 1; i <= 24; ++i) {
    view.items.push_back(File("F" + std::to_string(i) + ".ZIP", i != 3), 5);
  }
  return view;
}

// The screen on a pipe line whose waits run on the test's clock (a lone Escape's among them).
struct Screen {
  PipeLine line;
  TerminalOutput output{line.screen[1], Charset::Utf8};
  ScriptedLineClock clock;
  CallerInput input{line.keys[0], Charset::Utf8, OnClock(), output};

  CallerSettings OnClock() {
    CallerSettings settings;
    settings.clock = &clock;
    return settings;
  }
};

std::vector<std::string> Names(const FileBatch& batch) {
  std::vector<std::string> names;
  for (const BatchFile& file : batch.Files()) names.push_back(file.name);
  return names;
}

TEST(FileListScreen, KeysReachTheFilesTheyNameAndSpaceTagsThem) {
  const struct {
    std::string keys;
    std::vector<std::string> tagged;
  } cases[] = {
      {" ", {"F1.ZIP"}},             // the header is passed over
      {"  ", {"F1.ZIP", "F2.ZIP"}},  // Space moves down
      {Up + " ", {"F19.ZIP"}},       // Up from the first file wraps within the page
      {End + " ", {"F19.ZIP"}},      // End: the page's last file
      {Right + " ", {"F20.ZIP"}},    // the next page starts with F20
      {Right + End + " ", {"F24.ZIP"}},
      {Right + Right + " ", {"F20.ZIP"}},  // no page after the last
      // Offline F3: a message that waits for Enter, and the highlight stays.
      {"   \r" + Down + " ", {"F1.ZIP", "F2.ZIP", "F4.ZIP"}},
      {"  " + Up + Up + " ", {"F2.ZIP"}},  // Space again on a tagged file untags it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Screen screen;
    FileListView view = View();
    FileBatch batch;
    screen.line.Put(c.keys + "d");
    EXPECT_EQ(RunFileList(screen.input, screen.output, view, batch), FileListEnd::Download);
    EXPECT_EQ(Names(batch), c.tagged);
  }
}

TEST(FileListScreen, AFullBatchTakesNoMoreAndEscapeEndsTheList) {
  Screen screen;
  FileListView view = View();
  FileBatch batch;
  for (int i = 0; i < 99; ++i) batch.Add({1, "X", "/x/" + std::to_string(i), 1});
  screen.line.Put("  \r\x1b");
  EXPECT_EQ(RunFileList(screen.input, screen.output, view, batch), FileListEnd::Escape);
  EXPECT_EQ(batch.Count(), FileBatch::Capacity);
  EXPECT_TRUE(batch.Contains("/area/F1.ZIP"));
  EXPECT_FALSE(batch.Contains("/area/F2.ZIP"));
  EXPECT_NE(screen.line.Take().find("Your batch is full: 100 files at most."), std::string::npos);
}

TEST(FileListScreen, ATaggedFileKeepsItsPathAfterItsListIsGone) {
  // Files of one folder, one listed in another case than it has on disk.
  const auto folder =
      std::make_shared<const FilePlace>(FilePlace{"/srv/files/games", false, nullptr});
  FileBatch batch;
  {
    Screen screen;
    FileListView view;
    view.title = "Area 9";
    view.label = "Area files";
    for (const auto& [listed, onDisk] :
         {std::pair{"DOOM.ZIP", "DOOM.ZIP"}, std::pair{"QUAKE.ZIP", "quake.zip"}}) {
      AreaEntry entry;
      entry.text = listed;
      entry.Place(folder, onDisk);
      entry.size = 7;
      entry.factsKnown = true;
      view.items.push_back(entry, 9);
    }
    screen.line.Put("  d");
    EXPECT_EQ(RunFileList(screen.input, screen.output, view, batch), FileListEnd::Download);
  }
  ASSERT_EQ(batch.Count(), 2u);
  EXPECT_EQ(batch.Files()[0].name, "DOOM.ZIP");
  EXPECT_EQ(batch.Files()[0].path, "/srv/files/games/DOOM.ZIP");
  EXPECT_EQ(batch.Files()[1].name, "QUAKE.ZIP");
  EXPECT_EQ(batch.Files()[1].path, "/srv/files/games/quake.zip");
  EXPECT_EQ(batch.Files()[1].area, 9);
}

TEST(BatchScreen, SpaceAndDeleteRemoveClearEmptiesDownloadEnds) {
  const struct {
    std::string keys;
    BatchEnd end;
    std::vector<std::string> left;
  } cases[] = {
      {" \x1b", BatchEnd::Escape, {"B", "C", "D"}},
      {Down + Delete + "d", BatchEnd::Download, {"A", "C", "D"}},
      {Up + " \x1b", BatchEnd::Escape, {"A", "B", "C"}},  // Up wraps to the last
      {"c\x1b", BatchEnd::Escape, {}},
      {"c  " + Delete + "d", BatchEnd::Download, {}},  // nothing to remove once empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Screen screen;
    FileBatch batch;
    for (const char* name : {"A", "B", "C", "D"})
      batch.Add({2, name, std::string("/a/") + name, 10});
    screen.line.Put(c.keys);
    EXPECT_EQ(RunBatchScreen(screen.input, screen.output, batch, 0), c.end);
    EXPECT_EQ(Names(batch), c.left);
  }
}

// A batch of count files named N1, N2, ...
FileBatch Numbered(int count) {
  FileBatch batch;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "N" + std::to_string(i);
    batch.Add({2, name, "/a/" + name, 10});
  }
  return batch;
}

// The names on the rows drawn with the bar, as the caller's screen shows them at the end.
std::vector<std::string> BarredNames(const std::string& shown) {
  testing::ScreenGrid grid;
  grid.Feed(shown);
  std::vector<std::string> names;
  for (int row = 3; row <= 22; ++row) {
    if (grid.LookAt(8, row) != roles::Bar) continue;
    const std::string text = grid.Row(row);
    names.push_back(text.substr(7, text.find(' ', 7) - 7));
  }
  return names;
}

TEST(BatchScreen, AfterARemovalTheBarIsOnAFileOfThePageShownAndSpaceRemovesThatFile) {
  const struct {
    int files;
    std::string keys;
    std::vector<std::string> bar;  // where the bar is after the keys
    std::size_t removedBefore;     // files the keys removed
  } cases[] = {
      {3, Up + " ", {"N2"}, 1},        // the last row removed: the bar on the new last
      {3, Up + "  ", {"N1"}, 2},       // and again
      {3, "   ", {}, 3},               // the batch emptied: no bar
      {3, Down + " ", {"N3"}, 1},      // the next file comes under the bar
      {21, Right + " ", {"N20"}, 1},   // the last page's only row: back to the page before
      {21, Right + "  ", {"N19"}, 2},  // and the last row of that page next
      {41, Right + Right + " ", {"N40"}, 1},
      {25, Right + End + " ", {"N24"}, 1},  // the last row of the last page
      {25, End + " ", {"N21"}, 1},          // the page's last row: the next page's first moves up
      {22, Right + Down + " " + Left + Right, {"N21"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Screen screen;
    fcntl(screen.line.screen[1], F_SETPIPE_SZ, 1 << 20);  // every page drawn before it is read
    FileBatch batch = Numbered(c.files);
    screen.line.Put(c.keys + "d");
    EXPECT_EQ(RunBatchScreen(screen.input, screen.output, batch, 0), BatchEnd::Download);
    screen.output.Flush();
    EXPECT_EQ(batch.Count(), static_cast<std::size_t>(c.files) - c.removedBefore);
    EXPECT_EQ(BarredNames(screen.line.Take()), c.bar);
    if (c.bar.empty()) continue;
    // Space once more takes the file the bar is on, not another.
    Screen again;
    FileBatch next = Numbered(c.files);
    again.line.Put(c.keys + " d");
    RunBatchScreen(again.input, again.output, next, 0);
    EXPECT_EQ(next.Count(), batch.Count() - 1);
    EXPECT_FALSE(next.Contains("/a/" + c.bar[0]));
  }
}

TEST(BatchScreen, TheTotalAndTheTimeAtTheCallersSpeed) {
  Screen screen;
  FileBatch batch;
  batch.Add({2, "BIG.ZIP", "/a/BIG.ZIP", 2880000});
  screen.line.Put("\x1b");
  RunBatchScreen(screen.input, screen.output, batch, 28800);
  const std::string shown = screen.line.Take();
  EXPECT_NE(shown.find("1 file, 2.7M in all, about 16 min 40 s at 28800 bps"), std::string::npos)
      << shown;
}

}  // namespace
}  // namespace quibe::terminal
