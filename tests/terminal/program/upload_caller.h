#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A board whose upload area keeps its files in ul, and door callers of the real quibe who
// send files from their folder with the real sz.
class UploadCallerTest : public ::testing::Test {
 protected:
  UploadCallerTest(const char* board, int uploadArea) : board_(board), uploadArea_(uploadArea) {}
  // Builds the board and makes the upload area's and the caller's folders.
  void SetUp() override;

  // A caller on a node; with config, the host configuration of that text; the session's
  // clock runs clockRate times as fast.
  struct Caller {
    int node = 1;
    std::string config;
    const char* clockRate = nullptr;
    std::string realName = "Jo";
    std::string alias = "Jo";
    std::vector<std::string> environment;
  };
  std::unique_ptr<PtySession> StartCaller(const Caller& caller);

  // Transfer, Upload, then the caller's sz sends the files and ends as expected: with 0, or
  // by itself with a failure (told the batch was cancelled) for any other senderExit.
  void Upload(PtySession& caller, std::vector<std::string> files, int senderExit = 0);
  bool WaitForScreen(PtySession& caller, std::string_view text);
  // The results' screen left, then the areas', and the session ends as it should.
  void Quit(PtySession& caller);

  std::string LogPath() const { return dir.path + "/quibe.log"; }
  std::string Log() const { return ReadBytes(LogPath()); }

  TempDir dir;
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";

 private:
  const char* board_;
  int uploadArea_;
};

}  // namespace quibe::testing
