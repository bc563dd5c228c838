#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quibe::common {

// The entry of directory ("" for the current one) whose name equals name without regard to
// the case of A to Z. Of several such entries, the one named exactly name is taken, else the
// first in byte order, so that every program of the board opens the same file whatever order
// the directory lists its entries in. Nothing when there is none, or the directory cannot be
// read.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name);

}  // namespace quibe::common
