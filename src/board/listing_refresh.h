#pragma once

#include <cstddef>
#include <string>

#include "common/locked_listing.h"

namespace quibe::board {

enum class ListingRefresh { Written, Busy, Failed };

// Replaces an area's listing at path by the one made from the BBS's file base (fromBase),
// under the listing's lock (common::LockedListing, the lock the upload placer takes, waiting
// as wait says): the listing as locked gives the entries of files in the area's folder that
// fromBase lacks (WithEarlierUploads; kept counts them), so an upload placed before the lock
// keeps its line and one placed after it lands in the new listing. Busy when the lock was
// held elsewhere past the wait's limit, Failed when the listing could not be opened, read or
// replaced; either way it is left as it was, and error says why.
ListingRefresh RefreshListing(const std::string& path, const std::string& fromBase,
                              const std::string& folder, const common::ListingWait& wait,
                              std::size_t& kept, std::string& error);

}  // namespace quibe::board
