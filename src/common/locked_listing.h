#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace quibe::common {

// How long taking a listing's lock waits for someone else's lock on it, and what it watches
// meanwhile. Any local user who may read the listing can hold a read lock on it for as long
// as he likes, so the wait has an end.
struct ListingWait {
  std::chrono::milliseconds limit = std::chrono::seconds(30);       // on now's clock
  std::chrono::milliseconds step = std::chrono::milliseconds(100);  // real time between tries
  // The clock of the limit; empty: the steady clock.
  std::function<std::chrono::milliseconds()> now;
  // Waits up to step between two tries; it may end the wait by throwing. Empty: a sleep.
  std::function<void(std::chrono::milliseconds)> pause;
  // Whether to stop waiting at once (an ending signal came): the lock is then not taken
  // (Failed, EINTR). Empty: never.
  std::function<bool()> ended;
};

// An area's listing, open for reading and writing and locked for writing (fcntl, the whole
// file) until this goes, with its bytes as they were when the lock was taken. Whoever writes
// a listing (the upload placer, an import) holds this, so they never write it at once.
class LockedListing {
 public:
  enum class State { Locked, Busy, Failed, Replaced, TooLong };

  // Opens the listing, never through a link and never when it is not a regular file (the
  // open does not block), making it when it is not there, and locks it.
  // A listing replaced under its name while this waited (Replace) is opened again and its
  // new file locked: the lock is always on the file the name holds. Busy when the lock was
  // held elsewhere past the wait's limit, Failed with error set when it could not be opened,
  // locked or read, or the wait ended; TooLong, with error set and the lock let go, when it
  // holds more than longest bytes (no more than a little past longest is read).
  LockedListing(const std::string& path, const ListingWait& wait, std::string& error,
                std::size_t longest = std::numeric_limits<std::size_t>::max());
  ~LockedListing();
  LockedListing(const LockedListing&) = delete;
  LockedListing& operator=(const LockedListing&) = delete;

  State state() const { return state_; }
  const std::string& Bytes() const { return bytes_; }

  // Writes text into the listing at `at` (at most the listing's size), the listing's bytes
  // from there following it, and syncs it to the disk. On any failure (a full disk, a
  // file-size limit) the listing is put back byte for byte, so no half line stays, and error
  // says why.
  bool Insert(std::size_t at, std::string_view text, std::string& error);

  // Replaces the whole listing by bytes: written under a new name beside it, synced, and
  // renamed over it (common::ReplaceWholeFile), so a reader sees the old listing or the new
  // one, never a part; the lock then goes (Replaced). On a failure the listing is left as it
  // was, still locked, and error says why.
  bool Replace(std::string_view bytes, std::string& error);

 private:
  bool Lock(const ListingWait& wait, std::string& error);
  bool StillNamed() const;
  void PutBack(std::size_t at);
  void Close();

  std::string path_;
  int fd_ = -1;
  State state_ = State::Failed;
  std::string bytes_;
};

}  // namespace quibe::common
