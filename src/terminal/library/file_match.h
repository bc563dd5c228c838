#pragma once

#include <string_view>
#include <vector>

namespace quibe::terminal {

// A code page 437 byte in lower case: A to Z, and the accented capitals that have a small
// letter in the code page (Ç, Ü, É, Ä, Å, Æ, Ö, Ñ).
unsigned char FoldCp437(unsigned char byte);

// Whether name matches a file-name pattern without regard to case: "*" stands for any run
// of characters, "?" for any one. A pattern without either is looked for anywhere in the
// name, as callers expect of a plain word ("zip" finds DOOM.ZIP).
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// Whether keyword occurs in text without regard to case; an empty keyword occurs nowhere.
bool ContainsKeyword(std::string_view text, std::string_view keyword);

// Whether a search finds a file of an area by its name and its description lines as shown:
// by name, the name matches the pattern; else the name or a line of the description holds
// the keyword.
bool SearchFinds(std::string_view name, const std::vector<std::string_view>& description,
                 std::string_view typed, bool byName);

}  // namespace quibe::terminal
