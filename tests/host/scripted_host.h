#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "tests/host/temp_dir.h"

namespace quibe::testing {

struct MenuCall {
  std::int16_t function;
  std::string data;
  bool operator==(const MenuCall&) const = default;
};

// A host for the module's tests: scripted caller input, a tick counter that advances on every
// empty read (so time-outs are exact and nothing sleeps), every output byte captured, every
// menu function recorded, and files in a temporary directory. When the script runs out while
// the module waits for input, the caller hangs up (CallerGone is thrown).
class ScriptedHost : public Host {
 public:
  ScriptedHost();

  TempDir dir;  // declared first: systemDirectory starts as its path

  // The script, in the order the module will read it.
  ScriptedHost& Type(std::string_view characters);  // ordinary characters
  ScriptedHost& Extended(std::uint8_t scanCode);     // an extended key
  ScriptedHost& Local(std::uint16_t key);  // offered to the key handler at this point
  ScriptedHost& Idle(int polls);           // that many reads that find nothing
  ScriptedHost& Line(std::string text);    // the answer to the next line input

  // Output captured so far. Cursor moves appear as "\e[row;colH", clearing as "\e[K", and a
  // line output's end as "\n"; every other byte as the module wrote it.
  std::string output;
  std::size_t Mark() const { return output.size(); }
  std::string Since(std::size_t mark) const { return output.substr(mark); }

  std::vector<MenuCall> menuCalls;
  std::function<void(std::int16_t, const std::string&)> onMenuFunction;  // runs at each call
  // Decides the access check; the default: level at least the one asked, every flag held.
  std::function<bool(std::uint16_t, std::uint32_t)> accessRule;

  UserRecord user;
  std::int16_t node = 1;
  std::string systemDirectory;  // the temporary directory unless a test sets another
  std::uint32_t ticks = 0;
  bool failCreate = false;  // CreateFile fails
  bool failWrite = false;   // WriteFile fails
  std::vector<std::int16_t> localResults;  // what the key handler answered to each Local key
  std::vector<std::string> lineRequests;   // "max=N mode=M" of each line input

  bool HandlerInstalled() const { return handler_ != nullptr; }
  bool ScriptDone() const { return script_.empty(); }

  std::string PathOf(const std::string& name) const { return dir.path + "/" + name; }

  // Host services.
  void Write(std::string_view bytes) override;
  void WriteLine(const char* text) override;
  void MoveCursor(int column, int row) override;
  void ClearToEndOfLine() override;
  void InstallHandler(std::int16_t kind, KeyHandler handler, void* context) override;
  void RemoveHandler(std::int16_t kind, KeyHandler handler, void* context) override;
  std::uint8_t GetCharacter() override;
  bool LastCharacterOrdinary() override { return lastOrdinary_; }
  void InputLine(char* buffer, int maxLength, std::uint8_t mode) override;
  void MenuFunction(std::int16_t number, const char* data) override;
  bool CheckAccess(std::uint16_t level, std::uint32_t flags) override;
  UserRecord& User() override { return user; }
  std::int16_t NodeNumber() override { return node; }
  const char* SystemDirectory() override { return systemDirectory.c_str(); }
  std::uint32_t TickCount() override { return ticks; }
  std::FILE* OpenFile(const char* name, const char* mode) override;
  int CreateFile(const char* name) override;
  int WriteFile(int handle, const void* data, unsigned size) override;
  int CloseFile(int handle) override;
  int RemoveFile(const char* name) override;

 private:
  struct Event {
    enum Kind { Character, Scan, LocalKey, Empty, LineAnswer } kind;
    std::uint16_t value = 0;
    std::string line;
  };
  void WaitForEnter();
  std::deque<Event> script_;
  bool lastOrdinary_ = true;
  KeyHandler handler_ = nullptr;
  void* handlerContext_ = nullptr;
};

// Host paths use "\\" as the module writes them; the tests' files use "/".
std::string HostPathToLocal(const char* name);

}  // namespace quibe::testing
