#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibe::terminal {

// The character set of the caller's terminal.
enum class Charset { Cp437, Utf8 };

// Appends to out what the terminal is sent for the module's output bytes: "\n" as CR LF, a
// colour code as its ANSI sequence (color_codes.h), Escape as it is (the module's own ANSI
// sequences; a clear screen, "\e[2J", also homes the cursor as it does on a BBS caller's
// terminal, and the screen has one background, black, the design's, on every terminal: the
// terminal's own, SGR 49, and a reset's are sent as black, 40), the bytes 0x80 to 0xFF as their
// code page 437 characters in UTF-8 mode and unchanged in CP437 mode. Every other control byte,
// "\t" included, is dropped: the wait for Enter that "\t" asks for is the writer's business.
// colorInForce is the colour code sent last (0 when unknown): a colour code equal to it is not sent
// again, and an escape sequence of the module's makes it unknown.
void TranslateOutput(std::string_view bytes, Charset charset, std::uint8_t& colorInForce,
                     std::string& out);

// Appends text of the host's own (code page 437 bytes, no colour codes) as the terminal
// needs it: only the upper half is converted, a clear screen homes the cursor and colours
// are on black as the module's are (a sysop's text files are drawn for black); control bytes
// pass.
void AppendCp437(std::string_view text, Charset charset, std::string& out);

}  // namespace quibe::terminal
