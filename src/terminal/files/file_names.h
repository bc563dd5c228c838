#pragma once

#include <string>
#include <string_view>

namespace quibe::terminal {

// The local name of a file that the module names in the DOS manner: "\\" becomes "/", and
// when the name does not exist as written, each path component is looked up without regard
// to the case of A to Z, so that FGROUPS.PB, fgroups.pb and Fgroups.Pb all serve. Where a
// component is not found at all, it and the rest stay as written (a file to be created).
// Of several names that differ only in case, the exact one is taken, else the first in
// byte order: the look-up of common::FindIgnoringCase, which quibe-catalog uses too.
std::string ResolveFileName(std::string_view name);

// Whether the last component of a local name equals fileName without regard to case.
bool NamesFile(std::string_view path, std::string_view fileName);

// The last component of a name written with either separator.
std::string_view BaseName(std::string_view name);

}  // namespace quibe::terminal
