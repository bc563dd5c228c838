#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "terminal/library/list_rows.h"

namespace quibe::terminal {

// The orders a file list can be shown in, in the order the caller's key goes through them.
enum class FileOrder : std::uint8_t { Listing, Name, Date, Size };

FileOrder NextOrder(FileOrder order);
// How the list's title says it: "by name"; empty for the listing's own order.
std::string_view OrderText(FileOrder order);

// The rows of a list in an order, as indexes into items. The listing's own order is every
// item, its headers too; the others are the files alone (headers only make sense where the
// listing puts them): names A to Z without regard to case, dates newest first, sizes
// largest first, offline files last, and ties in the listing's order. Sizes and dates are
// read from the disk for every file that needs them.
// With newSince, only the files dated then or later (and, in the listing's order, no
// header either).
std::vector<std::size_t> ArrangeRows(ListRows& items, FileOrder order,
                                     std::optional<std::int64_t> newSince = std::nullopt);

}  // namespace quibe::terminal
