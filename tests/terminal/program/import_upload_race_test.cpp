// quibe-catalog import rewriting an area's listing while a node places callers' uploads in
// the same area: two real processes, the upload placer's and the import's, many times over.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/upload_staging.h"
#include "tests/host/temp_dir.h"

namespace quibe::testing {
namespace {

constexpr int Uploads = 150;
constexpr int LeastImports = 20;

std::string UploadName(int i) { return "UP" + std::to_string(i) + ".ZIP"; }

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Places the uploads one after another, as a node would; exits 0 when each was placed.
[[noreturn]] void PlaceUploads(const std::string& area, const std::string& listing,
                               const std::string& staging) {
  terminal::StagingFolder folder;
  std::string error;
  if (!folder.Open(staging, true, error)) _exit(2);
  const terminal::UploadTarget target{area, listing};
  for (int i = 0; i < Uploads; ++i) {
    WriteBytes(staging + "/" + UploadName(i), "upload " + std::to_string(i));
    if (terminal::PlaceUpload(target, folder.Descriptor(), UploadName(i), UploadName(i),
                              "Caller's upload " + std::to_string(i),
                              error) != terminal::PlaceResult::Placed) {
      _exit(3);
    }
  }
  _exit(0);
}

// Whatever the order the two come in, no caller's line is lost: each upload placed keeps
// its line (the import takes the placer's lock, and keeps the entries of files the base
// lacks), and the base's own file keeps its line too.
TEST(ImportUploadRace, UploadsPlacedDuringImportsAllKeepTheirLines) {
  TempDir dir;
  const std::string sbbs = dir.path + "/sbbs";
  const std::string area = sbbs + "/files/A";
  std::filesystem::create_directories(sbbs + "/ctrl");
  std::filesystem::create_directories(sbbs + "/bin");
  std::filesystem::create_directories(area);
  WriteBytes(sbbs + "/ctrl/file.ini",
             "[lib:L]\ndescription=Library\ncode_prefix=\n[dir:L:A]\n"
             "description=Dir A\npath=" +
                 area + "\n");
  WriteBytes(sbbs + "/ctrl/main.ini", "[dir]\n\texec=../bin/\n");
  WriteBytes(sbbs + "/export",
             "quibe-file-base 1\ndir code=a base=read files=1\n"
             "file name=BASE.ZIP from=Ann added=2 desc=In%20the%20base ext=\nend dirs=1 files=1\n");
  WriteBytes(sbbs + "/bin/jsexec", "#!/bin/sh\ncat \"$(dirname \"$0\")/../export\"\n");
  std::filesystem::permissions(sbbs + "/bin/jsexec", std::filesystem::perms::owner_all);
  WriteBytes(area + "/BASE.ZIP", "base");
  const std::string board = dir.path + "/board";
  const std::string import = "'" QUIBE_BUILD_ROOT "/tools/quibe-catalog' import synchronet '" +
                             sbbs + "/ctrl' '" + board + "' 2>>'" + dir.path + "/err'";
  ASSERT_EQ(Shell(import), 0) << ReadBytes(dir.path + "/err");
  const std::string listing = board + "/FILES1.BBS";
  ASSERT_EQ(ReadBytes(listing), "BASE.ZIP In the base\r\n");

  const pid_t placer = fork();
  if (placer == 0) PlaceUploads(area, listing, terminal::StagingDirectory(dir.path, 1));
  int imports = 0;
  int status = 0;
  pid_t ended = 0;
  for (; ended == 0 || imports < LeastImports; ++imports) {
    ASSERT_EQ(Shell(import), 0) << ReadBytes(dir.path + "/err");
    if (ended == 0) ended = waitpid(placer, &status, WNOHANG);
  }
  ASSERT_EQ(ended, placer);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const std::string after = ReadBytes(listing);
  EXPECT_EQ(after.rfind("BASE.ZIP In the base\r\n", 0), 0u) << after;
  int lost = 0;
  for (int i = 0; i < Uploads; ++i) {
    const std::string line = UploadName(i) + std::string(12 - UploadName(i).size() + 1, ' ') +
                             "Caller's upload " + std::to_string(i) + "\r\n";
    if (after.find(line) == std::string::npos) ++lost;
  }
  EXPECT_EQ(lost, 0) << "of " << Uploads << " uploads during " << imports << " imports:\n" << after;
}

}  // namespace
}  // namespace quibe::testing
