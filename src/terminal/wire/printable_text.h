#pragma once

#include <string>
#include <string_view>

namespace quibe::terminal {

// text as it may be shown on a terminal whatever bytes it holds (a message that quotes a
// drop file, say): control bytes, C1 controls and bytes that are no part of a UTF-8 character
// come out as \xNN, so no escape or OSC sequence reaches the terminal; a backslash as \\.
std::string PrintableText(std::string_view text);

}  // namespace quibe::terminal
