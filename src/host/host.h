#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quibe {

// The host's record of the caller now on line; the module reads and writes these fields.
struct UserRecord {
  std::uint32_t accessFlags = 0;  // bit 1 is flag A ... bit 2^25 is Z, then 1 to 6
  std::uint32_t optionFlags = 0;  // see the UserOption bits
  std::int16_t fileGroup = 0;     // current file group, written by the chooser
  std::int16_t fileArea = 0;      // current file area, written by the chooser
  std::uint16_t level = 0;        // security level; only the host's access check reads it
};

// Bits of UserRecord::optionFlags.
inline constexpr std::uint32_t UserAnsi = 0x0002;         // the caller's terminal speaks ANSI
inline constexpr std::uint32_t UserInExtension = 0x0008;  // set by the module at start-up

// The host calls a key handler with each key typed at the local console;
// a result of 1 means the handler took the key.
using KeyHandler = std::int16_t (*)(void* context, std::uint16_t key);
inline constexpr std::int16_t HandlerKindKey = 6;

// Everything that crosses the module's edge. The module formats its texts itself (see
// HostPrint) and hands the host finished bytes: the host gives "\n" (line end), "\t" (wait
// for Enter) and the colour-code bytes their meaning.
class Host {
 public:
  virtual ~Host() = default;

  // Caller's terminal, 80 columns by 24 rows.
  virtual void Write(std::string_view bytes) = 0;    // formatted output, already formatted
  virtual void WriteLine(const char* text) = 0;      // the text, then a line end
  virtual void MoveCursor(int column, int row) = 0;  // both counted from 1
  virtual void ClearToEndOfLine() = 0;

  // Caller's input.
  virtual void InstallHandler(std::int16_t kind, KeyHandler handler, void* context) = 0;
  virtual void RemoveHandler(std::int16_t kind, KeyHandler handler, void* context) = 0;
  // The next waiting character, or 0 when none waits. Never blocks for long (about a tick).
  virtual std::uint8_t GetCharacter() = 0;
  // Whether the character fetched last was an ordinary one (true) or an extended key's scan
  // code (false).
  virtual bool LastCharacterOrdinary() = 0;
  // Lets the caller type a line of at most maxLength characters into buffer (which holds
  // maxLength + 1 bytes); an empty answer leaves the empty text.
  virtual void InputLine(char* buffer, int maxLength, std::uint8_t mode) = 0;

  // Board.
  virtual void MenuFunction(std::int16_t number, const char* data) = 0;
  virtual bool CheckAccess(std::uint16_t level, std::uint32_t flags) = 0;
  virtual UserRecord& User() = 0;
  virtual std::int16_t NodeNumber() = 0;
  virtual const char* SystemDirectory() = 0;  // without a final separator
  virtual std::uint32_t TickCount() = 0;      // about 18.2 ticks a second

  // File services. Names may use "\\" as separator, as the module writes them.
  virtual std::FILE* OpenFile(const char* name, const char* mode) = 0;  // buffered
  virtual int CreateFile(const char* name) = 0;  // unbuffered, truncating; -1 on failure
  virtual int WriteFile(int handle, const void* data, unsigned size) = 0;  // bytes, or -1
  virtual int CloseFile(int handle) = 0;
  virtual int RemoveFile(const char* name) = 0;  // 0 when removed, -1 otherwise
};

}  // namespace quibe
