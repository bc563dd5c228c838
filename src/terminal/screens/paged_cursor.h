#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "terminal/line/caller_input.h"

namespace quibe::terminal {

// The host's list screens show 20 rows a page on rows 3 to 22, between the top frame (row 2)
// and the bottom frame (row 23).
inline constexpr std::size_t ListPageRows = 20;
inline constexpr int FirstListRow = 3;

// How a bar moves over a list's page.
enum class PagedMove { Up, Down, Home, End, PageUp, PageDown };

// The move a key makes in every host list: the arrows, Home and End within the page; Left and
// Page Up, Right and Page Down, a page at a time. None for any other key.
std::optional<PagedMove> PagedMoveOfKey(TerminalKey key);

// What a move changed, so that a screen draws no more than that.
enum class CursorChange { None, Bar, Page };

struct PagedCursorOptions {
  std::size_t pageRows = ListPageRows;
  bool turnPages = false;  // Up and Down past the page's edge turn the page
};

// The bar of a list shown a page at a time: the page's first row (a multiple of the page's
// rows when the cursor placed it) and the highlighted row. Rows that cannot be highlighted
// (headers) are passed over; a page of them alone has no bar. Up and Down stay within the
// page: past its edge they wrap round it, or with turnPages turn to the next or previous
// page (and stop at the list's ends). Home and End reach the page's first and last row that
// can be highlighted; a page up or down puts the bar on the new page's first.
class PagedCursor {
 public:
  using Selectable = std::function<bool(std::size_t row)>;

  // Every row can be highlighted unless selectable says otherwise; no rows yet.
  explicit PagedCursor(Selectable selectable = {}, PagedCursorOptions options = {});

  std::size_t Top() const { return top_; }
  std::optional<std::size_t> Current() const { return current_; }
  bool IsCurrent(std::size_t row) const { return current_ == row; }
  std::size_t PageEnd() const;  // one past the page's last row
  bool MoreBelow() const { return PageEnd() < rows_; }
  int ScreenRow(std::size_t row) const;  // where a row of the page is drawn

  CursorChange Move(PagedMove move);

  // A place kept from an earlier showing of a list of rows: a top past the end goes to the
  // first page, a bar off the page (or on a header) to the page's first row.
  void Place(std::size_t rows, std::size_t top, std::optional<std::size_t> current);
  // The list of rows shown anew from the page that holds row, the bar on it; from the first
  // page when there is no row.
  void Show(std::size_t rows, std::optional<std::size_t> row);
  // The list is rows long now, its rows before that unchanged: a page past the end goes back to
  // the last, and a bar past the end to the page's last row.
  void Resize(std::size_t rows);
  // Row removed: the rows after it move up one, the bar with them; on the removed row the bar
  // stays where it is (the next row comes under it), or goes to the page's last.
  void Remove(std::size_t row);

 private:
  bool CanHighlight(std::size_t row) const;
  std::optional<std::size_t> FirstFrom(std::size_t from) const;  // within the page
  std::optional<std::size_t> LastBefore(std::size_t end) const;  // within the page
  CursorChange Highlight(std::optional<std::size_t> row);
  CursorChange TurnTo(std::size_t top, bool last);
  void KeepBarOnPage();

  Selectable selectable_;
  PagedCursorOptions options_;
  std::size_t rows_ = 0;
  std::size_t top_ = 0;
  std::optional<std::size_t> current_;
};

}  // namespace quibe::terminal
