// Keys from the caller's line through the terminal host into the module's GetKey: each key
// the terminal sent arrives as that one key, in every form the decoder knows, also when an
// Escape is followed at once by a cursor key (found by the terminal_keys fuzz target).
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

// Every terminal key, in each form terminals send it, reaches the module as its own key;
// Page Up and Page Down turn the module's page.
TEST(ModuleKeysTest, EveryFormOfEveryKeyReachesTheModuleAsItsKey) {
  const Case cases[] = {
      {"ANSI cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {KeyUp, KeyDown, KeyRight, KeyLeft}},
      {"application-mode cursor keys",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {KeyUp, KeyDown, KeyRight, KeyLeft}},
      {"Home", "\x1b[H\x1b[1~\x1b[7~\x1bOH", {KeyHome, KeyHome, KeyHome, KeyHome}},
      {"End", "\x1b[K\x1b[F\x1b[4~\x1b[8~\x1bOF", {KeyEnd, KeyEnd, KeyEnd, KeyEnd, KeyEnd}},
      {"Insert and Delete",
       "\x1b[R\x1b[2~\x1b[S\x1b[3~",
       {KeyInsert, KeyInsert, KeyDelete, KeyDelete}},
      {"Page Up and Page Down", "\x1b[5~\x1b[6~", {KeyLeft, KeyRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeysOf(c.bytes), c.keys);
  }
}

}  // namespace
}  // namespace quibe::terminal
