#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "common/locked_listing.h"

namespace quibe::terminal {

// The listing's lock as a session takes it (common::LockedListing, the protocol every writer
// of a listing keeps), its wait watching the session too: a wait without a pause of its own
// sleeps in steps that an ending signal cuts short, and an ending signal stops it.
using ListingWait = common::ListingWait;

class LockedListing : public common::LockedListing {
 public:
  LockedListing(const std::string& path, const ListingWait& wait, std::string& error,
                std::size_t longest = std::numeric_limits<std::size_t>::max());
};

}  // namespace quibe::terminal
