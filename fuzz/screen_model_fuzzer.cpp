// The screen model against itself: random terminal bytes go into one model, what it paints
// goes into a second one standing for the caller's terminal, and whenever both follow the
// screen, the terminal shows what the first model holds, cell for cell, with its cursor, and
// with its pen when the paint was asked to leave the pen in force (a colour change no
// character uses otherwise waits for the next paint). A second paint without new bytes sends
// nothing.
//
// Input: the first byte's low bit picks UTF-8 (1) or CP437 (0), its next bit whether each
// paint leaves the pen in force (1) or sends it as needed (0); the rest is the host's output,
// where each NUL byte (never sent by the host) marks a flush.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "terminal/wire/screen_model.h"

namespace quibe::fuzzing {
namespace {

using terminal::Charset;
using terminal::ScreenModel;

void CheckSameScreen(const ScreenModel& model, const ScreenModel& terminal, bool penInForce) {
  if (!model.Known() || !terminal.Known()) return;
  const terminal::ScreenState& wanted = model.Screen();
  const terminal::ScreenState& shown = terminal.Screen();
  for (std::size_t i = 0; i < wanted.cells.size(); ++i) {
    FUZZ_CHECK(terminal::LooksSame(wanted.cells[i], shown.cells[i]));
  }
  FUZZ_CHECK(wanted.row == shown.row && wanted.column == shown.column);
  FUZZ_CHECK(wanted.pendingWrap == shown.pendingWrap);
  if (penInForce) FUZZ_CHECK(wanted.pen == shown.pen);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe::fuzzing;
  if (size == 0) return 0;
  const Charset charset = (data[0] & 1) != 0 ? Charset::Utf8 : Charset::Cp437;
  const bool penInForce = (data[0] & 2) != 0;
  const auto pen =
      penInForce ? quibe::terminal::PenAtEnd::Wanted : quibe::terminal::PenAtEnd::AsNeeded;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  ScreenModel model(charset);
  ScreenModel terminal(charset);
  std::string sent;
  std::string ignored;
  while (!rest.empty()) {
    const std::size_t flush = rest.find('\0');
    sent.clear();
    model.Input(rest.substr(0, flush), sent);
    model.Paint(sent, pen);
    terminal.Input(sent, ignored);
    CheckSameScreen(model, terminal, penInForce);
    sent.clear();
    model.Paint(sent, pen);
    FUZZ_CHECK(sent.empty());
    if (flush == std::string_view::npos) break;
    rest.remove_prefix(flush + 1);
  }
  return 0;
}
