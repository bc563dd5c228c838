// The real quibe's log times: UTC by default, the local zone with its offset on request,
// from the command line or the host configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

using namespace std::chrono_literals;

// The start line of a demo session run to the group list and left with Escape.
std::string StartLine(const std::vector<std::string>& options, const std::string& zone) {
  TempDir dir;
  TempDir tmp;
  const std::string log = dir.path + "/quibe.log";
  PtySession::Launch launch;
  launch.arguments = {"--demo", "--charset", "utf8", "--log", log};
  launch.arguments.insert(launch.arguments.end(), options.begin(), options.end());
  launch.environment.push_back("TMPDIR=" + tmp.path);
  launch.environment.push_back("TZ=" + zone);
  if (!options.empty() && options.front() == "--config") {
    WriteBytes(options.back(), "[Host]\nLogTime = local\n");
  }
  PtySession s(launch);
  EXPECT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(10s), 0);
  const std::string bytes = ReadBytes(log);
  return bytes.substr(0, bytes.find('\n'));
}

TEST(LogTime, UtcByDefaultAndTheLocalZoneWithItsOffsetWhenAsked) {
  TempDir config;
  // POSIX zones need no zone files: three hours east of UTC, and five and a half west.
  struct Case {
    std::vector<std::string> options;
    std::string zone;
    std::string ending;
  };
  const Case cases[] = {
      {{}, "QUI-3", "Z"},
      {{"--log-time", "utc"}, "QUI-3", "Z"},
      {{"--log-time", "local"}, "QUI-3", "\\+03:00"},
      {{"--log-time", "local"}, "QUI+5:30", "-05:30"},
      {{"--config", config.path + "/quibe-host.ini"}, "QUI-3", "\\+03:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + (c.options.empty() ? "" : c.options.back()));
    const std::string line = StartLine(c.options, c.zone);
    EXPECT_TRUE(std::regex_search(
        line, std::regex("^\\{\"time\":\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d" + c.ending +
                         "\",\"node\":1,\"event\":\"start\"")))
        << line;
  }
}

TEST(LogTime, AWrongValueIsAUsageError) {
  PtySession::Launch launch;
  launch.arguments = {"--demo", "--log-time", "gmt"};
  PtySession s(launch);
  EXPECT_EQ(s.WaitForExit(10s), 2);
  EXPECT_NE(s.Transcript().find("--log-time: 'gmt' is neither utc nor local"), std::string::npos)
      << s.Transcript();
}

}  // namespace
}  // namespace quibe::testing
