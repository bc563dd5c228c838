/*
 * Rebuilds a listing while its lock is held: one locked object both supplies the old bytes and
 * takes the merged result, so the merge never works from a copy read before the lock.
 */
#include "board/listing_refresh.h"

#include "board/listing_entries.h"

namespace quibe::board {

ListingRefresh RefreshListing(const std::string& path, const std::string& fromBase,
                              const std::string& folder, const common::ListingWait& wait,
                              std::size_t& kept, std::string& error) {
  // Cleared first, so both early returns report 0.
  kept = 0;
  common::LockedListing listing(path, wait, error);
  if (listing.state() == common::LockedListing::State::Busy) return ListingRefresh::Busy;
  if (listing.state() != common::LockedListing::State::Locked) return ListingRefresh::Failed;
  const std::string merged = WithEarlierUploads(fromBase, listing.Bytes(), folder, kept);
  return listing.Replace(merged, error) ? ListingRefresh::Written : ListingRefresh::Failed;
}

}  // namespace quibe::board
