// Keys from the caller's line through the terminal host into the module's GetKey: each key
// the terminal sent arrives as that one key, also when an Escape is followed at once by a
// cursor key (found by the terminal_keys fuzz target).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/session/terminal_host.h"
#include "ui/key_input.h"

namespace quibe::terminal {
namespace {

// Sends the bytes down a line that then hangs up, and reads keys until the session ends.
std::vector<KeyCode> KeysOf(const std::string& bytes) {
  int line[2];
  EXPECT_EQ(::pipe(line), 0);
  EXPECT_EQ(::write(line[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(line[1]);
  const int nowhere = ::open("/dev/null", O_WRONLY);
  std::vector<KeyCode> keys;
  {
    TerminalOutput output(nowhere, Charset::Utf8);
    CallerInput input(line[0], Charset::Utf8, CallerSettings{}, output);
    HostOptions options;
    SessionLog log("", 1);
    TerminalHost host(options, output, input, log);
    UiContext context(host);
    InstallKeyHook(context);
    try {
      for (;;) keys.push_back(GetKey(context));
    } catch (const CallerGone&) {
      // The line is at its end.
    }
    RemoveKeyHook(context);
  }
  ::close(line[0]);
  ::close(nowhere);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<KeyCode> keys;
};

TEST(EscapeThenCursorTest, EveryKeyArrivesAsItself) {
  const Case cases[] = {
      {"Escape, then Up at once", "\x1b\x1b[A", {KeyEscape, KeyUp}},
      {"Escape, then an application-mode Down", "\x1b\x1bOB", {KeyEscape, KeyDown}},
      {"Escape, then Page Up", "\x1b\x1b[5~", {KeyEscape, KeyLeft}},
      {"two Escapes, then Right", "\x1b\x1b\x1b[C", {KeyEscape, KeyEscape, KeyRight}},
      {"Escape, then Enter", "\x1b\r", {KeyEscape, KeyEnter}},
      {"cursor keys back to back", "\x1b[A\x1b[B", {KeyUp, KeyDown}},
      {"between characters", "a\x1b\x1b[Dz", {'a', KeyEscape, KeyLeft, 'z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeysOf(c.bytes), c.keys);
  }
}

}  // namespace
}  // namespace quibe::terminal
