/*
 * Plays the caller and the board for the module under test. Type, Extended, Local, Idle and Line
 * queue events, and GetCharacter, InputLine and the wait inside Write take them from the front of
 * that one queue, so the script must follow the order in which the module reads. A read of the
 * wrong kind throws logic_error, and an empty queue throws CallerGone. Output, menu calls and line
 * requests pile up for the test to inspect, while file calls reach the real disk through
 * HostPathToLocal.
 */
#include "tests/host/scripted_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "host/caller_gone.h"

namespace quibe::testing {

std::string HostPathToLocal(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

ScriptedHost::ScriptedHost() : systemDirectory(dir.path) {
  user.optionFlags = UserAnsi;
  // Reads user at the time of each check, so a test may change the level or flags after
  // construction. Every requested flag must be held: asking for 6 when the user holds 2 gives 2,
  // not 6, and is refused.
  accessRule = [this](std::uint16_t level, std::uint32_t flags) {
    return user.level >= level && (user.accessFlags & flags) == flags;
  };
}

ScriptedHost& ScriptedHost::Type(std::string_view characters) {
  for (char c : characters) {
    // The cast keeps bytes above 0x7F in the range 128 to 255 instead of letting them turn
    // negative.
    script_.push_back({Event::Character, static_cast<std::uint8_t>(c), {}});
  }
  return *this;
}

ScriptedHost& ScriptedHost::Extended(std::uint8_t scanCode) {
  script_.push_back({Event::Scan, scanCode, {}});
  return *this;
}

ScriptedHost& ScriptedHost::Local(std::uint16_t key) {
  script_.push_back({Event::LocalKey, key, {}});
  return *this;
}

ScriptedHost& ScriptedHost::Idle(int polls) {
  for (int i = 0; i < polls; ++i) script_.push_back({Event::Empty, 0, {}});
  return *this;
}

ScriptedHost& ScriptedHost::Line(std::string text) {
  script_.push_back({Event::LineAnswer, 0, std::move(text)});
  return *this;
}

void ScriptedHost::Write(std::string_view bytes) {
  for (char c : bytes) {
    output.push_back(c);
    // The tab is captured before the wait, so it is in the output even if the caller hangs up
    // there; the bytes after it follow only once Enter is found.
    if (c == '\t') WaitForEnter();
  }
}

void ScriptedHost::WaitForEnter() {
  // The host holds the output until the caller presses Enter; other keys are dropped.
  for (;;) {
    if (script_.empty()) throw CallerGone{GoneReason::Hangup};
    // Whatever precedes Enter is lost here: idle polls pass without a tick, local keys never reach
    // the handler, and a line answer is discarded.
    Event event = script_.front();
    script_.pop_front();
    if (event.kind == Event::Character && event.value == '\r') return;
  }
}

void ScriptedHost::WriteLine(const char* text) {
  output += text;
  output += '\n';
}

void ScriptedHost::MoveCursor(int column, int row) {
  // The arguments come column first, but the sequence puts the row first: MoveCursor(5, 2) writes
  // "\x1b[2;5H".
  output += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void ScriptedHost::ClearToEndOfLine() { output += "\x1b[K"; }

void ScriptedHost::InstallHandler(std::int16_t kind, KeyHandler handler, void* context) {
  if (kind != HandlerKindKey) throw std::logic_error("unexpected handler kind");
  handler_ = handler;
  handlerContext_ = context;
}

void ScriptedHost::RemoveHandler(std::int16_t kind, KeyHandler handler, void* context) {
  // Removal must name the same handler and context that were installed, so a mismatched pair fails
  // the test at once.
  if (kind != HandlerKindKey || handler != handler_ || context != handlerContext_) {
    throw std::logic_error("removing a handler that is not installed");
  }
  handler_ = nullptr;
  handlerContext_ = nullptr;
}

std::uint8_t ScriptedHost::GetCharacter() {
  if (script_.empty()) throw CallerGone{GoneReason::Hangup};
  Event event = script_.front();
  // The event is removed inside each case, so a line answer met here stays in the script when the
  // error is thrown.
  switch (event.kind) {
    case Event::Character:
    case Event::Scan:
      script_.pop_front();
      lastOrdinary_ = event.kind == Event::Character;
      return static_cast<std::uint8_t>(event.value);
    case Event::LocalKey:
      script_.pop_front();
      // The handler runs before the tick advances, and its answer is only recorded. The module
      // sees 0, the same as an empty read, and lastOrdinary_ keeps its value.
      localResults.push_back(handler_ != nullptr ? handler_(handlerContext_, event.value) : 0);
      ++ticks;
      return 0;
    case Event::Empty:
      script_.pop_front();
      ++ticks;
      return 0;
    case Event::LineAnswer:
      break;
  }
  throw std::logic_error("the module read a key where the script answers a line input");
}

void ScriptedHost::InputLine(char* buffer, int maxLength, std::uint8_t mode) {
  // Recorded first, so the request can be inspected even when the script has no answer for it.
  lineRequests.push_back("max=" + std::to_string(maxLength) + " mode=" + std::to_string(mode));
  if (script_.empty()) throw CallerGone{GoneReason::Hangup};
  Event event = script_.front();
  if (event.kind != Event::LineAnswer) {
    throw std::logic_error("the module asked for a line where the script has keys");
  }
  script_.pop_front();
  // A longer answer is cut: "abcdef" with maxLength 4 stores "abcd". The buffer needs maxLength +
  // 1 bytes for the terminator.
  std::size_t length = std::min<std::size_t>(event.line.size(), static_cast<std::size_t>(maxLength));
  std::memcpy(buffer, event.line.data(), length);
  buffer[length] = '\0';
  output.append(event.line, 0, length);  // the host echoes what is typed
}

void ScriptedHost::MenuFunction(std::int16_t number, const char* data) {
  // Recorded before the callback runs, so the callback already finds this call at the end of
  // menuCalls.
  menuCalls.push_back({number, data});
  if (onMenuFunction) onMenuFunction(number, data);
}

bool ScriptedHost::CheckAccess(std::uint16_t level, std::uint32_t flags) {
  return accessRule(level, flags);
}

std::FILE* ScriptedHost::OpenFile(const char* name, const char* mode) {
  return std::fopen(HostPathToLocal(name).c_str(), mode);
}

int ScriptedHost::CreateFile(const char* name) {
  // The simulated failure leaves the disk untouched; a real create empties a file that already
  // exists.
  if (failCreate) return -1;
  return ::open(HostPathToLocal(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

int ScriptedHost::WriteFile(int handle, const void* data, unsigned size) {
  // Only the write fails: the file made by CreateFile remains, with its handle still open.
  if (failWrite) return -1;
  return static_cast<int>(::write(handle, data, size));
}

int ScriptedHost::CloseFile(int handle) { return ::close(handle); }

int ScriptedHost::RemoveFile(const char* name) {
  return ::unlink(HostPathToLocal(name).c_str()) == 0 ? 0 : -1;
}

}  // namespace quibe::testing
