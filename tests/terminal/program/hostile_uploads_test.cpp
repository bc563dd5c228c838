// Uploads against a hostile caller and a hostile co-user of the machine, through the real quibe
// and the caller's real sz: the caller's file takes neither its mode nor its date from him,
// and a staging folder planted or swapped by a co-user who can write the system directory
// never makes quibe delete, read or place anything but the caller's own upload.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/co_user.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Every entry under root with its bytes (a folder's: "/"), links not followed.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> entries;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
    const std::string name = entry.path().string().substr(root.size());
    entries[name] = entry.is_directory() ? "/" : ReadBytes(entry.path().string());
  }
  return entries;
}

mode_t ModeOf(const std::string& path) {
  struct stat about = {};
  return lstat(path.c_str(), &about) == 0 ? about.st_mode : 0;
}

std::string UtcDate(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

class HostileUploads : public ::testing::Test {
 protected:
  TempDir dir;  // the system directory
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";
  std::string staging = dir.path + "/QUIBE.UPL";
  // A root-only folder full of files, a tree among them.
  std::string victim = dir.path + "/victim";

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    for (const std::string& d : {dir.path + "/dl", uploads, callerFiles}) mkdir(d.c_str(), 0755);
    WriteBytes(uploads + "/FILES.BBS", "");
    for (const std::string& d : {victim, victim + "/NODE1", victim + "/NODE1/tree"}) {
      mkdir(d.c_str(), 0700);
    }
    WriteBytes(victim + "/SECRET.TXT", "root's secret");
    WriteBytes(victim + "/NODE1/KEEP.TXT", "root's own");
    WriteBytes(victim + "/NODE1/tree/DEEP.TXT", "root's deep file");
  }

  std::string Log() const { return dir.path + "/quibe.log"; }

  std::unique_ptr<PtySession> Start() {
    const std::string drop = dir.path + "/DOOR32.1";
    WriteBytes(drop, "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJo\r\nJo\r\n50\r\n30\r\n1\r\n1\r\n");
    PtySession::Launch launch;
    launch.arguments = {"--system-dir",  dir.path, "--module",   dir.path + "/QUIBE",
                        "--log",         Log(),    "--node",     "1",
                        "--upload-area", "2",      "--dropfile", drop,
                        "--charset",     "utf8",   "--",         "-a"};
    launch.stderrPath = dir.path + "/stderr";
    launch.environment.push_back("TZ=UTC");
    return std::make_unique<PtySession>(launch);
  }
  void StartUpload(PtySession& s) {
    ASSERT_TRUE(s.WaitForText(24, "(Transfer)")) << s.Screen();
    s.Send("t");
    ASSERT_TRUE(s.WaitUntil([&] { return Contains(s.Screen(), "Transfer files:"); })) << s.Screen();
    s.Send("u");
  }
  // The caller's sz once quibe's rz has begun; its exit status.
  int Send(PtySession& s, const std::string& name) {
    std::size_t start = std::string::npos;
    EXPECT_TRUE(s.WaitUntil(
        [&] {
          start = FindZmodemStart(s.Transcript(), 0, false);
          return start != std::string::npos;
        },
        20s))
        << s.Screen();
    if (start == std::string::npos) return -1;
    const PeerRun run{{"sz", "--binary", name},     callerFiles, false,
                      s.Transcript().substr(start), 0,           false};
    return RunZmodemPeer(s.Line(), run, [&](std::string_view bytes) { s.Absorb(bytes); });
  }
  bool WaitForScreen(PtySession& s, std::string_view text) {
    return s.WaitUntil([&] { return Contains(s.Screen(), text); });
  }
  // Uploads name, described, whole.
  void Upload(PtySession& s, const std::string& name, const std::string& description) {
    ASSERT_EQ(Send(s, name), 0);
    ASSERT_TRUE(WaitForScreen(s, "Describe " + name + ":")) << s.Screen() << ReadBytes(Log());
    s.Send(description + "\r");
    ASSERT_TRUE(WaitForScreen(s, "thank you")) << s.Screen() << ReadBytes(Log());
  }
  void Quit(PtySession& s) {
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText(24, "(Space)")) << s.Screen();
    s.Send("\x1b");
    EXPECT_EQ(s.WaitForExit(10s), 0);
  }
};

TEST_F(HostileUploads, TheCallersFileGetsTheBoardsModeAndTheTimeItCame) {
  // lrzsz's sz sends the file's own mode and date; rz would give them to the file it makes.
  const std::string sent = callerFiles + "/SETUID.BIN";
  WriteBytes(sent, "#!/bin/sh\necho a caller's program\n");
  ASSERT_EQ(chmod(sent.c_str(), 06777), 0);
  const struct timespec future[2] = {{4070908800, 0}, {4070908800, 0}};  // 2099-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, sent.c_str(), future, 0), 0);
  const mode_t mask = umask(0);
  umask(mask);

  const std::time_t before = std::time(nullptr);
  auto session = Start();
  StartUpload(*session);
  Upload(*session, "SETUID.BIN", "Sets its own user");
  const std::time_t after = std::time(nullptr);

  struct stat placed = {};
  ASSERT_EQ(lstat((uploads + "/SETUID.BIN").c_str(), &placed), 0);
  EXPECT_TRUE(S_ISREG(placed.st_mode));
  EXPECT_EQ(placed.st_mode & 07777, 0644 & ~mask) << std::oct << placed.st_mode;
  EXPECT_EQ(placed.st_mode & (S_ISUID | S_ISGID | S_IWOTH), 0u);
  EXPECT_GE(placed.st_mtime, before);
  EXPECT_LE(placed.st_mtime, after);
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "SETUID.BIN   Sets its own user\r\n");

  // The area's list shows it with the date it came.
  session->Send("\r");
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("\x1b[B\r");
  ASSERT_TRUE(WaitForScreen(*session, "SETUID.BIN")) << session->Screen();
  EXPECT_TRUE(Contains(session->Screen(), UtcDate(placed.st_mtime))) << session->Screen();
  EXPECT_FALSE(Contains(session->Screen(), "2099")) << session->Screen();
}

class CoUserStaging : public HostileUploads {
 protected:
  void SetUp() override {
    if (!CanActAsCoUser()) GTEST_SKIP() << "only root can act as another user";
    HostileUploads::SetUp();
    // The system directory is writable by the co-user, without the sticky bit, so that he
    // can put folders of his own in it and rename quibe's aside.
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
    ASSERT_EQ(chmod(callerFiles.c_str(), 0755), 0);
  }
};

TEST_F(CoUserStaging, AFolderPlantedBeforeTheSessionIsRefusedOrRepairedAndTheVictimKept) {
  const std::string node = staging + "/NODE1";
  const struct {
    const char* what;
    std::function<void()> asRoot;  // quibe's own leftovers, before the co-user acts
    std::function<int()> asCoUser;
    bool repaired;
  } cases[] = {
      {"QUIBE.UPL a link to a root-only folder", [] {},
       [&] { return symlink(victim.c_str(), staging.c_str()); }, false},
      {"QUIBE.UPL the co-user's, NODE1 a link into the victim", [] {},
       [&] {
         return mkdir(staging.c_str(), 0777) | chmod(staging.c_str(), 0777) |
                symlink((victim + "/NODE1").c_str(), node.c_str());
       },
       false},
      {"QUIBE.UPL and NODE1 the co-user's own folders", [] {},
       [&] {
         return mkdir(staging.c_str(), 0777) | mkdir(node.c_str(), 0777) |
                symlink(victim.c_str(), (node + "/LINK").c_str());
       },
       false},
      {"quibe's QUIBE.UPL left writable by all, NODE1 a link planted in it",
       [&] {
         mkdir(staging.c_str(), 0700);
         chmod(staging.c_str(), 0777);
       },
       [&] { return symlink((victim + "/NODE1").c_str(), node.c_str()); }, true},
      {"quibe's own folders of loose modes",
       [&] {
         mkdir(staging.c_str(), 0700);
         mkdir(node.c_str(), 0700);
         chmod(staging.c_str(), 0755);
         chmod(node.c_str(), 0777);
       },
       [] { return 0; }, true},
  };
  WriteBytes(callerFiles + "/MINE.TXT", "the caller's own");
  const std::map<std::string, std::string> kept = Tree(victim);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(staging);
    unlink((uploads + "/MINE.TXT").c_str());
    WriteBytes(uploads + "/FILES.BBS", "");
    c.asRoot();
    ASSERT_EQ(AsCoUser(c.asCoUser), 0);
    const std::map<std::string, std::string> planted = Tree(staging);

    auto session = Start();
    StartUpload(*session);
    if (c.repaired) {
      Upload(*session, "MINE.TXT", "Mine");
      EXPECT_EQ(ReadBytes(uploads + "/MINE.TXT"), "the caller's own");
      EXPECT_EQ(ModeOf(staging) & 07777, 0700u);
      EXPECT_TRUE(S_ISDIR(ModeOf(node)));
      EXPECT_EQ(ModeOf(node) & 07777, 0700u);
    } else {
      ASSERT_TRUE(WaitForScreen(*session, "Uploads cannot be taken now."))
          << session->Screen() << ReadBytes(Log());
      EXPECT_EQ(Tree(staging), planted);  // the co-user's things are left as they are
    }
    Quit(*session);
    EXPECT_EQ(Tree(victim), kept);
  }
}

TEST_F(CoUserStaging, AFolderSwappedWhileTheCallerDescribesPlacesOnlyHisOwnFile) {
  WriteBytes(callerFiles + "/SECRET.TXT", "the caller's own");
  auto session = Start();
  StartUpload(*session);
  ASSERT_EQ(Send(*session, "SECRET.TXT"), 0);
  ASSERT_TRUE(WaitForScreen(*session, "Describe SECRET.TXT:")) << session->Screen();
  // Now quibe's checked staging folder goes aside, and one of the co-user's takes its name,
  // its NODE1 a link to the root-only folder.
  const std::string node = staging + "/NODE1";
  ASSERT_EQ(AsCoUser([&] {
              return rename(staging.c_str(), (dir.path + "/ASIDE").c_str()) |
                     mkdir(staging.c_str(), 0777) | symlink(victim.c_str(), node.c_str());
            }),
            0);
  session->Send("Something of root's\r");
  ASSERT_TRUE(WaitForScreen(*session, "SECRET.TXT  ")) << session->Screen();
  struct stat secret = {};
  struct stat placed = {};
  ASSERT_EQ(stat((victim + "/SECRET.TXT").c_str(), &secret), 0);
  if (stat((uploads + "/SECRET.TXT").c_str(), &placed) == 0) {
    EXPECT_NE(placed.st_ino, secret.st_ino);
    EXPECT_EQ(ReadBytes(uploads + "/SECRET.TXT"), "the caller's own");
  }
  EXPECT_EQ(ReadBytes(victim + "/SECRET.TXT"), "root's secret");
  EXPECT_EQ(secret.st_nlink, 1u);
  Quit(*session);
  EXPECT_EQ(ReadBytes(victim + "/NODE1/KEEP.TXT"), "root's own");
}

}  // namespace

}  // namespace quibe::testing
