/*
 * Keeps a highlight bar and a page within a list of rows, without drawing anything. The page runs
 * from top_ up to PageEnd(), and current_ is the highlighted row, or nothing when the page has no
 * row that can be highlighted. Move answers with what changed, so that the caller knows whether to
 * redraw nothing, the bar or the page. Place, Show, Resize and Remove set the state anew when the
 * list itself changes.
 */
#include "terminal/screens/paged_cursor.h"

#include <algorithm>
#include <utility>

namespace quibe::terminal {

std::optional<PagedMove> PagedMoveOfKey(TerminalKey key) {
  switch (key) {
    case TerminalKey::Up:
      return PagedMove::Up;
    case TerminalKey::Down:
      return PagedMove::Down;
    case TerminalKey::Home:
      return PagedMove::Home;
    case TerminalKey::End:
      return PagedMove::End;
    case TerminalKey::Left:
    case TerminalKey::PageUp:
      return PagedMove::PageUp;
    case TerminalKey::Right:
    case TerminalKey::PageDown:
      return PagedMove::PageDown;
    default:
      return std::nullopt;
  }
}

PagedCursor::PagedCursor(Selectable selectable, PagedCursorOptions options)
    : selectable_(std::move(selectable)), options_(options) {
  // A page of no rows would never move on.
  if (options_.pageRows == 0) options_.pageRows = 1;
}

std::size_t PagedCursor::PageEnd() const { return std::min(rows_, top_ + options_.pageRows); }

// The row must be on the page: a row before top_ would wrap round in the unsigned subtraction.
int PagedCursor::ScreenRow(std::size_t row) const {
  return FirstListRow + static_cast<int>(row - top_);
}

// Without a selectable function every row of the list can be highlighted.
bool PagedCursor::CanHighlight(std::size_t row) const {
  return row < rows_ && (!selectable_ || selectable_(row));
}

std::optional<std::size_t> PagedCursor::FirstFrom(std::size_t from) const {
  for (std::size_t row = std::max(from, top_); row < PageEnd(); ++row) {
    if (CanHighlight(row)) return row;
  }
  return std::nullopt;
}

std::optional<std::size_t> PagedCursor::LastBefore(std::size_t end) const {
  // `end` itself is not included. Counting one above the row tested lets the loop reach row 0
  // without going below zero.
  for (std::size_t row = std::min(end, PageEnd()); row > top_; --row) {
    if (CanHighlight(row - 1)) return row - 1;
  }
  return std::nullopt;
}

CursorChange PagedCursor::Highlight(std::optional<std::size_t> row) {
  if (!row || row == current_) return CursorChange::None;
  current_ = row;
  return CursorChange::Bar;
}

CursorChange PagedCursor::TurnTo(std::size_t top, bool last) {
  top_ = top;
  current_ = last ? LastBefore(PageEnd()) : FirstFrom(top_);
  return CursorChange::Page;
}

// Up and Down go to the next row that can be highlighted on the page. Past its edge they turn the
// page with turnPages and otherwise go round to the page's other end. A page without a bar is left
// by them only with turnPages; PageUp and PageDown turn pages either way.
CursorChange PagedCursor::Move(PagedMove move) {
  const std::size_t page = options_.pageRows;
  const bool nextPage = top_ + page < rows_;
  switch (move) {
    case PagedMove::Down:
      if (current_) {
        if (const auto next = FirstFrom(*current_ + 1)) return Highlight(next);
      } else if (!options_.turnPages) {
        return CursorChange::None;
      }
      if (!options_.turnPages) return Highlight(FirstFrom(top_));
      return nextPage ? TurnTo(top_ + page, false) : CursorChange::None;
    case PagedMove::Up:
      if (current_) {
        if (const auto before = LastBefore(*current_)) return Highlight(before);
      } else if (!options_.turnPages) {
        return CursorChange::None;
      }
      if (!options_.turnPages) return Highlight(LastBefore(PageEnd()));
      // Stops at the list's start: from top 5 with pages of 20 it goes to 0. The bar lands on the
      // last row that can take it, so that Up continues upwards.
      return top_ > 0 ? TurnTo(top_ - std::min(top_, page), true) : CursorChange::None;
    case PagedMove::Home:
      return Highlight(FirstFrom(top_));
    case PagedMove::End:
      return Highlight(LastBefore(PageEnd()));
    case PagedMove::PageDown:
      return nextPage ? TurnTo(top_ + page, false) : CursorChange::None;
    case PagedMove::PageUp:
      return top_ > 0 ? TurnTo(top_ - std::min(top_, page), false) : CursorChange::None;
  }
  return CursorChange::None;
}

void PagedCursor::Place(std::size_t rows, std::size_t top, std::optional<std::size_t> current) {
  rows_ = rows;
  // A top within the list is taken as it is, not rounded to a whole page as Show does.
  top_ = top < rows_ ? top : 0;
  current_ = current;
  if (!current_ || *current_ < top_ || *current_ >= PageEnd() || !CanHighlight(*current_)) {
    current_ = FirstFrom(top_);
  }
}

void PagedCursor::Show(std::size_t rows, std::optional<std::size_t> row) {
  rows_ = rows;
  if (row && *row < rows_) {
    // Row 45 with pages of 20 gives top 40. If the row cannot be highlighted, the page stays and
    // its first possible row gets the bar.
    top_ = *row - *row % options_.pageRows;
    current_ = row;
    if (CanHighlight(*row)) return;
  } else {
    top_ = 0;
  }
  current_ = FirstFrom(top_);
}

void PagedCursor::KeepBarOnPage() {
  if (current_ && *current_ >= top_ && CanHighlight(*current_) && *current_ < PageEnd()) return;
  // Looks onwards from the old place first, and back only when nothing follows on the page.
  const std::size_t from = current_ ? std::max(*current_, top_) : top_;
  current_ = FirstFrom(from);
  if (!current_) current_ = LastBefore(PageEnd());
}

void PagedCursor::Resize(std::size_t rows) {
  rows_ = rows;
  // Back by whole pages, so that a page keeps starting where paging put it.
  while (top_ > 0 && top_ >= rows_) top_ -= std::min(top_, options_.pageRows);
  KeepBarOnPage();
}

void PagedCursor::Remove(std::size_t row) {
  if (row >= rows_) return;
  // The bar stays with its item when an earlier row goes. When its own row goes, the index now
  // means the row that followed. With 41 rows, pages of 20 and the bar on row 40, removing that
  // row takes top_ from 40 to 20 and the bar to 39, if that row can be highlighted. selectable_ is
  // asked with the new indexes, so what it reads must have lost the row already.
  if (current_ && *current_ > row) --*current_;
  Resize(rows_ - 1);
}

}  // namespace quibe::terminal
