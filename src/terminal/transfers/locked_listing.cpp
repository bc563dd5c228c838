/*
 * Fills in what a ListingWait leaves unset, so that waiting for the lock heeds the session's
 * signals, and passes it to the common lock.
 */
#include "terminal/transfers/locked_listing.h"

#include "terminal/line/session_signals.h"

namespace quibe::terminal {

namespace {

ListingWait InSession(ListingWait wait) {
  // A pause or ended that the caller set is kept.
  if (!wait.pause) {
    wait.pause = [](std::chrono::milliseconds step) {
      PollUnlessSignalled(nullptr, 0, static_cast<int>(step.count()));
    };
  }
  if (!wait.ended) wait.ended = [] { return PendingSignal() != 0; };
  return wait;
}

}  // namespace

LockedListing::LockedListing(const std::string& path, const ListingWait& wait, std::string& error,
                             std::size_t longest)
    : common::LockedListing(path, InSession(wait), error, longest) {}

}  // namespace quibe::terminal
