// The model's pen: the colour and attribute codes of an ESC [ ... m that it follows.
#include "terminal/wire/screen_model.h"

namespace quibe::terminal {

// Changes the pen parameter by parameter, so those ahead of one it cannot follow stay applied when
// it returns false. CsiFinal answers false with Lose; CsiWhileUnknown ignores the result and looks
// at penKnown_ when a clear screen comes.
bool ScreenModel::SelectGraphicRendition() {
  Pen& pen = wanted_.pen;
  bool reset = false;
  for (std::size_t i = 0; i < parameterCount_; ++i) {
    // An absent parameter counts as 0, so a bare ESC [ m resets, and so does the gap in 1;;31.
    const int p = Parameter(i, 0);
    if (p == 0) {
      pen = Pen{};
      reset = true;
    } else if (p == 1) {
      pen.attributes |= Pen::Bold;
    } else if (p == 4 || p == 5 || p == 7 || p == 8) {
      pen.attributes |= p == 4   ? Pen::Underline
                        : p == 5 ? Pen::Blink
                        : p == 7 ? Pen::Reverse
                                 : Pen::Conceal;
    } else if (p == 22) {
      pen.attributes &= static_cast<std::uint8_t>(~Pen::Bold);
    } else if (p >= 24 && p <= 28 && p != 26) {
      const std::uint8_t bit = p == 24   ? Pen::Underline
                               : p == 25 ? Pen::Blink
                               : p == 27 ? Pen::Reverse
                                         : Pen::Conceal;
      pen.attributes &= static_cast<std::uint8_t>(~bit);
    } else if (p >= 30 && p <= 37) {
      pen.foreground = static_cast<std::int8_t>(p - 30);
    } else if (p == 39) {
      pen.foreground = -1;
    } else if (p >= 40 && p <= 47) {
      pen.background = static_cast<std::int8_t>(p - 40);
    } else if (p == 49) {
      pen.background = -1;
    } else {
      penKnown_ = false;
      return false;
    }
  }
  // Reached only when every parameter was followed: 0;31 makes an unknown pen known, while 0;38
  // has already returned false.
  if (reset) penKnown_ = true;
  return penKnown_;
}

}  // namespace quibe::terminal
