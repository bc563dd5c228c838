#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/screens/screen_pages.h"

namespace quibe::terminal {

// A text file shown a screenful at a time, read from disk page by page: one pass finds where
// each page starts, and a page's rows are read when it is shown, so a file of any size costs
// the memory of its page starts and of one page. Rows are cut as SplitScreenRows cuts them;
// a line longer than 64 KiB is read in pieces, each of which starts a row of its own. A
// Ctrl-Z ends the text. A text in UTF-8 (as its first 64 KiB show) is shown converted to
// code page 437 (text_encoding.h), one in code page 437 as it is. An ending signal ends the first
// pass at once (CallerGone).
class FilePages : public PageSource {
 public:
  // file is opened for reading in binary mode and stays the caller's to close.
  explicit FilePages(std::FILE* file);

  std::size_t Pages() const override;
  std::vector<std::string> Rows(std::size_t page) override;

 private:
  struct Start {
    long offset;      // of the piece the page's first row is in
    std::size_t row;  // rows of that piece that belong to the page before
  };
  // Calls each(piece, offset) for each piece from offset on until it returns false.
  template <typename Each>
  void ReadPieces(long offset, Each each);

  std::FILE* file_;
  std::vector<Start> starts_;
  bool utf8_ = false;  // the text is UTF-8, shown as code page 437
};

}  // namespace quibe::terminal
