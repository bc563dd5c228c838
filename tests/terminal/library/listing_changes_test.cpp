// A list keeps its listing open and reads its rows' descriptions back from it while the
// board may change the file: a row shows its own lines or none, never another file's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/library/area_reader.h"
#include "terminal/library/list_rows.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// A list keeps its listing open and reads a row's description from where it lay: the board
// may change the file meanwhile. An upload appends to it, an import puts a new file in its
// place, a sysop rewrites it in place or cuts it short: a row shows its own lines, or none,
// never another file's.
TEST(AreaReader, AListsRowShowsItsOwnDescriptionOrNoneWhenTheListingChanges) {
  const std::string listing =
      "A.ZIP  About a\r\n  | more of a\r\nB.ZIP  About b\r\nC.ZIP  About c\r\n";
  const struct {
    const char* what;
    bool renamed;  // a new file put in the listing's place
    std::string now;
    std::vector<std::string> a, b, c;  // the descriptions shown
  } cases[] = {
      {"an upload appended",
       false,
       listing + "D.ZIP  About d\r\n",
       {"About a", "more of a"},
       {"About b"},
       {"About c"}},
      {"a new listing put in its place",
       true,
       "C.ZIP  Other\r\n",
       {"About a", "more of a"},
       {"About b"},
       {"About c"}},
      {"rewritten in place, other files where these were",
       false,
       "B.ZIP  About b, now first and longer\r\nA.ZIP  About a\r\nC.ZIP  About c\r\n",
       {},
       {},
       {}},
      {"rewritten in place, the same names longer",
       false,
       "A.ZIP  About a\r\n  | more of a, longer\r\nB.ZIP  About b\r\nC.ZIP  About c\r\n",
       {},
       {},
       {}},
      {"rewritten in place, other words in the same places but the last",
       false,
       "A.ZIP  About A\r\n  | more of A\r\nB.ZIP  About B\r\nC.ZIP  About c\r\n",
       {},
       {},
       {"About c"}},
      {"a line fewer", false, "A.ZIP  About a\r\nB.ZIP  About b\r\nC.ZIP  About c\r\n", {}, {}, {}},
      {"cut short",
       false,
       "A.ZIP  About a\r\n  | more of a\r\nB.ZI",
       {"About a", "more of a"},
       {},
       {}},
      {"emptied", false, "", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) WriteBytes(dir.path + "/" + name, "x");
    const std::string path = dir.path + "/FILES.BBS";
    WriteBytes(path, listing);
    ListRows rows;
    std::string error;
    ASSERT_TRUE(AddAreaRows(dir.path, path, 1, true, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    if (c.renamed) {
      WriteBytes(path + ".new", c.now);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      WriteBytes(path, c.now);  // truncated and written again, as an editor saves it
    }
    EXPECT_EQ(rows.Description(0), c.a);
    EXPECT_EQ(rows.Description(1), c.b);
    EXPECT_EQ(rows.Description(2), c.c);
    EXPECT_EQ(rows.Text(1), "B.ZIP");
  }
}

// A co-user who can write the listing rewrites it in place again and again while a list of it
// reads its rows' descriptions back: the same files in the other order, each line where
// another file's was. A row shows its own file's lines or none, whatever it catches.
TEST(AreaReader, AListingRewrittenInPlaceMeanwhileNeverShowsARowAnotherFilesLines) {
  TempDir dir;
  std::string forward;
  std::string backward;
  constexpr int Files = 40;
  for (int i = 0; i < Files; ++i) {
    const std::string name = "F" + std::to_string(10 + i) + ".ZIP";
    WriteBytes(dir.path + "/" + name, "x");
    forward += name + "  About " + name + "\r\n   | more of " + name + "\r\n";
    const std::string other = "F" + std::to_string(10 + Files - 1 - i) + ".ZIP";
    backward += other + "  About " + other + "\r\n   | more of " + other + "\r\n";
  }
  const std::string path = dir.path + "/FILES.BBS";
  WriteBytes(path, forward);
  ListRows rows;
  std::string error;
  ASSERT_TRUE(AddAreaRows(dir.path, path, 1, true, rows, error)) << error;
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(Files));
  const pid_t writer = fork();
  ASSERT_NE(writer, -1);
  if (writer == 0) {
    for (int round = 0; round < 3000; ++round) {
      const std::string& bytes = round % 2 == 0 ? backward : forward;
      // Cut and written again, or written over where it lies.
      const int fd = open(path.c_str(), O_WRONLY | (round % 3 == 0 ? O_TRUNC : 0));
      if (fd == -1) _exit(1);
      for (std::size_t at = 0; at < bytes.size(); at += 37) {
        if (pwrite(fd, bytes.data() + at, std::min<std::size_t>(37, bytes.size() - at),
                   static_cast<off_t>(at)) < 0) {
          _exit(1);
        }
      }
      close(fd);
    }
    _exit(0);
  }
  std::size_t reads = 0;
  std::size_t own = 0;
  int status = 0;
  while (waitpid(writer, &status, WNOHANG) == 0 || reads == 0) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string name(rows.Text(i));
      const std::vector<std::string> lines = rows.Description(i);
      ++reads;
      if (lines.empty()) continue;
      ++own;
      ASSERT_EQ(lines, (std::vector<std::string>{"About " + name, "more of " + name}));
    }
  }
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(own, 0u) << reads << " reads";
}

}  // namespace
}  // namespace quibe::terminal
