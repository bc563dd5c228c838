#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/files_listing.h"

namespace quibe::terminal {

// An area's listing read a window of its bytes at a time, so that a big listing is never held
// whole: each window ends where an entry begins, and its entries are those the listing read
// whole gives (the first LongestListingFile bytes, up to a DOS end-of-file mark). The file
// stays open for as long as the object lives, so that a row's description can be read again
// from where it lay, from the same file even when a new listing has been put in its place.
class ListingFile {
 public:
  // The most of it read at once (an entry longer than that is read whole).
  static constexpr std::size_t WindowBytes = 64u << 10;

  // A missing listing, or one that is no regular file, lists nothing. windowBytes (at least
  // 1) is how much of it is read at once.
  explicit ListingFile(const std::string& path, std::size_t windowBytes = WindowBytes);
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  // Its size when it was opened (0 when there is none).
  std::uint64_t Size() const { return size_; }
  // The next entry, as ListingReader::NextLines gives it; false at the listing's end, once
  // the window is let go.
  bool NextLines(ListingLines& lines);

  // What tells an entry's bytes from others: kept with a row, to know them again.
  static std::uint32_t Check(std::string_view bytes);
  // The bytes of the entry NextLines gave last, as they lie in the listing.
  std::string_view Bytes(const ListingLines& lines) const;

  // The description lines, as the screens show them, of the file entry that lay at
  // [begin, end) with that name, that many lines and bytes of that Check; false when the
  // listing does not hold the same bytes there now (rewritten in place, cut short, caught
  // while it is written): no other file's lines, nor a part of them, are taken for it.
  bool ReadBack(std::size_t begin, std::size_t end, std::string_view name, std::size_t lines,
                std::uint32_t check, std::vector<std::string>& description) const;

 private:
  // Moves on to the next window; false when there is none.
  bool NextWindow();
  void LetGo();

  std::size_t windowBytes_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string window_;  // the bytes from windowOffset_ on that are read
  std::size_t windowOffset_ = 0;
  std::size_t given_ = 0;  // of window_, handed to the reader
  std::size_t read_ = 0;   // the listing's bytes read
  bool end_ = false;       // its last byte (or the last looked at) is read
  ListingReader reader_{std::string_view()};
};

}  // namespace quibe::terminal
