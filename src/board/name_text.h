#pragma once

#include <string>
#include <string_view>

namespace quibe::board {

// A name as a description writes it: as it is when it is plain printable ASCII without
// blanks at its ends; otherwise in double quotes, with \\, \" and \xNN for every byte
// outside printable ASCII, so that it reads back to the same bytes.
std::string NameForDescription(std::string_view name);

// Reads a name value of a description (already trimmed): a quoted value with its escapes,
// or any other text as its bytes. Returns false with a message in error when a quotation is
// not closed or an escape is wrong.
bool ParseNameValue(std::string_view value, std::string& name, std::string& error);

// A name for the dump's table: bytes outside printable ASCII shown as \xNN.
std::string NameForTable(std::string_view name);

}  // namespace quibe::board
