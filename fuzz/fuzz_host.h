#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "tests/host/scripted_host.h"

namespace quibe::fuzzing {

// Ends the run as a crash, so that libFuzzer keeps the input that broke a property.
[[noreturn]] void Fail(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::quibe::fuzzing::Fail(#condition, __FILE__, __LINE__))

// The scripted host with the line input answered from a queue of its own, so that random keys
// and random lines can never fall out of step; an empty queue is a caller who hung up.
class FuzzHost : public testing::ScriptedHost {
 public:
  std::deque<std::string> lines;
  bool enterAtEveryWait = false;  // the caller presses Enter at once whenever "\t" waits for it

  void Write(std::string_view bytes) override;
  void InputLine(char* buffer, int maxLength, std::uint8_t mode) override;
};

// Where the output, drawn on the caller's 80x24 screen, first wrote outside columns 1 to 79
// or rows 1 to 24; npos when it never did.
std::size_t FirstByteOffScreen(std::string_view output);
// Fails, showing the output that led there, when the output left the screen.
void CheckOnScreen(std::string_view output);

// The visible columns of a row text: every byte but the colour codes (the control bytes).
int VisibleColumns(const char* text);

}  // namespace quibe::fuzzing
