// The bar over a paged list: each move from a place, over lists with and without headers,
// wrapping round the page or turning it, and the place kept when rows go or the list changes.
#include "terminal/screens/paged_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quibe::terminal {
namespace {

using Move = PagedMove;
using Change = CursorChange;
// An empty optional: no bar in the place tables, no row for Show, no move in the key table. It is
// not Change::None, which says that a move changed nothing.
constexpr auto None = std::nullopt;

// Rows as the bits of a mask.
constexpr std::uint32_t Rows(std::initializer_list<std::size_t> rows) {
  // Bit n stands for row n, so Rows({0, 3}) is 1 + 8 = 9. Rows must be below 32, the width of the
  // mask.
  std::uint32_t mask = 0;
  for (const std::size_t row : rows) mask |= 1u << row;
  return mask;
}

// A list of rows with headers where given, 5 rows a page so that the cases stay short.
struct List {
  std::size_t rows;
  std::uint32_t headers;
};

// The bound is tested first because shifting a 32-bit value by 32 or more is undefined. Rows from
// 32 on therefore count as files. With a mask of 9, row 3 gives 9 >> 3 & 1 = 1, a header.
bool IsHeader(std::uint32_t headers, std::size_t row) { return row < 32 && (headers >> row & 1u); }

// The cursor is given a test that is true for the rows the bar may stand on. The mask is captured
// by value because the cursor outlives this function's locals.
PagedCursor CursorOver(const List& list, bool turnPages = false) {
  const std::uint32_t headers = list.headers;
  return PagedCursor([headers](std::size_t row) { return !IsHeader(headers, row); },
                     PagedCursorOptions{5, turnPages});
}

TEST(PagedCursor, EachMoveFromAPlace) {
  const List plain{12, 0};
  // Page 1 has files only in rows 1 and 2, and page 3 (rows 10 and 11) is all files, so the bar's
  // first and last places differ from the page's own edges on page 1 but not on page 3.
  const List headed{12, Rows({0, 3, 4, 5, 6, 7, 8, 9})};  // page 2 (rows 5 to 9) has no file
  // Each case gives a starting place, the moves made from it and the place they must end at. In
  // the turning case from row 2, the first Down finds only headers left on the page and turns to
  // page 2, which has no bar; the second turns on to row 10.
  const struct {
    const char* what;
    List list;
    bool turnPages;
    std::size_t top;
    std::optional<std::size_t> current;
    std::vector<Move> moves;
    std::size_t wantTop;
    std::optional<std::size_t> wantCurrent;
    Change lastChange;
  } cases[] = {
      {"down", plain, false, 0, 0, {Move::Down}, 0, 1, Change::Bar},
      {"down wraps to the page's first", plain, false, 0, 4, {Move::Down}, 0, 0, Change::Bar},
      {"up wraps to the page's last", plain, false, 5, 5, {Move::Up}, 5, 9, Change::Bar},
      {"the last page wraps at the list's end",
       plain,
       false,
       10,
       11,
       {Move::Down},
       10,
       10,
       Change::Bar},
      {"home", plain, false, 5, 8, {Move::Home}, 5, 5, Change::Bar},
      {"home on the first", plain, false, 5, 5, {Move::Home}, 5, 5, Change::None},
      {"end", plain, false, 10, 10, {Move::End}, 10, 11, Change::Bar},
      {"page down: the bar on its first", plain, false, 0, 3, {Move::PageDown}, 5, 5, Change::Page},
      {"no page after the last", plain, false, 10, 11, {Move::PageDown}, 10, 11, Change::None},
      {"page up", plain, false, 10, 11, {Move::PageUp}, 5, 5, Change::Page},
      {"no page before the first", plain, false, 0, 2, {Move::PageUp}, 0, 2, Change::None},
      {"page up from a top off the pages", plain, false, 3, 3, {Move::PageUp}, 0, 0, Change::Page},
      {"headers passed over going down", headed, false, 0, 2, {Move::Down}, 0, 1, Change::Bar},
      {"headers passed over going up", headed, false, 0, 1, {Move::Up}, 0, 2, Change::Bar},
      {"and on wrapping", headed, false, 0, 2, {Move::Down, Move::Down}, 0, 2, Change::Bar},
      {"home past a header", headed, false, 0, 2, {Move::Home}, 0, 1, Change::Bar},
      {"a page of headers has no bar",
       headed,
       false,
       0,
       1,
       {Move::PageDown},
       5,
       None,
       Change::Page},
      {"nor does any move give it one",
       headed,
       false,
       0,
       1,
       {Move::PageDown, Move::Down, Move::Up, Move::Home, Move::End},
       5,
       None,
       Change::None},
      {"the page after it has",
       headed,
       false,
       0,
       1,
       {Move::PageDown, Move::PageDown},
       10,
       10,
       Change::Page},
      {"turning: down at the page's last", plain, true, 0, 4, {Move::Down}, 5, 5, Change::Page},
      {"turning: up at the page's first", plain, true, 5, 5, {Move::Up}, 0, 4, Change::Page},
      {"turning stops at the list's end", plain, true, 10, 11, {Move::Down}, 10, 11, Change::None},
      {"and at its start", plain, true, 0, 0, {Move::Up}, 0, 0, Change::None},
      {"turning over a page without a bar",
       headed,
       true,
       0,
       2,
       {Move::Down, Move::Down},
       10,
       10,
       Change::Page},
      {"and back to the last file before it",
       headed,
       true,
       10,
       10,
       {Move::Up, Move::Up},
       0,
       2,
       Change::Page},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PagedCursor cursor = CursorOver(c.list, c.turnPages);
    cursor.Place(c.list.rows, c.top, c.current);
    Change change = Change::None;
    // Only the last move's result is kept, so a case of several moves says nothing of what the
    // earlier ones returned. Five moves that begin with PageDown can thus end in Change::None.
    for (const Move move : c.moves) change = cursor.Move(move);
    EXPECT_EQ(cursor.Top(), c.wantTop);
    EXPECT_EQ(cursor.Current(), c.wantCurrent);
    EXPECT_EQ(change, c.lastChange);
    // With 12 rows, a top of 5 has more below (10 < 12) and a top of 10 has none (15 is past the
    // end).
    EXPECT_EQ(cursor.MoreBelow(), cursor.Top() + 5 < c.list.rows);
  }
}

TEST(PagedCursor, APlaceKeptOrShownAnew) {
  const List headed{12, Rows({0, 3, 4, 5, 6, 7, 8, 9})};
  // Place keeps a top and a bar that are still valid and otherwise falls back: a top past the end
  // goes to the first page, and a bar off its page or on a header goes to the page's first file.
  // With 8 rows, top 10 becomes 0 and the bar lands on row 1, as row 0 is a header.
  const struct {
    const char* what;
    std::size_t rows;
    std::size_t top;
    std::optional<std::size_t> current;
    std::size_t wantTop;
    std::optional<std::size_t> wantCurrent;
  } places[] = {
      {"kept", 12, 10, 11, 10, 11},
      {"a top past the end: the first page", 8, 10, 11, 0, 1},
      {"a bar off the page: the page's first", 12, 10, 2, 10, 10},
      {"a bar on a header: the page's first", 12, 0, 3, 0, 1},
      {"no bar: the page's first", 12, 0, None, 0, 1},
      {"no rows", 0, 0, None, 0, None},
  };
  for (const auto& c : places) {
    SCOPED_TRACE(c.what);
    PagedCursor cursor = CursorOver(headed);
    cursor.Place(c.rows, c.top, c.current);
    EXPECT_EQ(cursor.Top(), c.wantTop);
    EXPECT_EQ(cursor.Current(), c.wantCurrent);
  }
  const struct {
    const char* what;
    std::optional<std::size_t> row;
    std::size_t wantTop;
    std::optional<std::size_t> wantCurrent;
  } shown[] = {
      {"the page that holds the row", 11, 10, 11},
      {"on the first page", 2, 0, 2},
      {"no row: the first page", None, 0, 1},
      {"a row past the end: the first page", 12, 0, 1},
      {"a header: the page's first file", 3, 0, 1},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.what);
    PagedCursor cursor = CursorOver(headed);
    // The cursor starts on the last page, so a first page afterwards is the work of Show and not
    // just where it already stood. Row 11 is found on the page with top 11 / 5 * 5 = 10.
    cursor.Place(12, 10, 10);
    cursor.Show(12, c.row);
    EXPECT_EQ(cursor.Top(), c.wantTop);
    EXPECT_EQ(cursor.Current(), c.wantCurrent);
  }
}

TEST(PagedCursor, RowsRemovedAndTheListResized) {
  enum class Edit { Remove, Resize };
  // A change that leaves the top past the end goes back to the last page that still has rows, not
  // to the first as Place does. Removing row 10 of 11 leaves 10 rows, so the top goes from 10 to 5
  // and the bar to row 9. Cutting 30 rows to 12 takes the top from 25 to 10 and the bar to row 11.
  const struct {
    const char* what;
    List list;
    std::size_t top;
    std::size_t current;
    Edit edit;
    std::size_t row;             // the row removed, or the rows left
    std::uint32_t headersAfter;  // the list's headers after the change
    std::size_t wantTop;
    std::optional<std::size_t> wantCurrent;
  } cases[] = {
      {"the next row comes under the bar", {12, 0}, 0, 2, Edit::Remove, 2, 0, 0, 2},
      {"the last row: on the new last", {12, 0}, 10, 11, Edit::Remove, 11, 0, 10, 10},
      {"the last page's only row: the page before", {11, 0}, 10, 10, Edit::Remove, 10, 0, 5, 9},
      {"a row above the bar: it moves up with its row", {12, 0}, 5, 8, Edit::Remove, 6, 0, 5, 7},
      {"a row below the bar: it stays", {12, 0}, 5, 6, Edit::Remove, 8, 0, 5, 6},
      {"the page's last: the next page's first up", {12, 0}, 0, 4, Edit::Remove, 4, 0, 0, 4},
      {"the only row", {1, 0}, 0, 0, Edit::Remove, 0, 0, 0, None},
      {"a row past the end changes nothing", {3, 0}, 0, 1, Edit::Remove, 3, 0, 0, 1},
      {"a header under the bar: the next file",
       {8, Rows({3})},
       0,
       2,
       Edit::Remove,
       2,
       Rows({2}),
       0,
       3},
      {"no file after it: the page's last", {5, Rows({4})}, 0, 3, Edit::Remove, 3, Rows({3}), 0, 2},
      {"cut below the page", {30, 0}, 5, 7, Edit::Resize, 12, 0, 5, 7},
      {"cut within the page: the bar on its last", {30, 0}, 5, 9, Edit::Resize, 7, 0, 5, 6},
      {"cut above the page: back by whole pages", {30, 0}, 25, 26, Edit::Resize, 12, 0, 10, 11},
      {"emptied", {30, 0}, 25, 26, Edit::Resize, 0, 0, 0, None},
      {"grown: the place kept", {12, 0}, 10, 11, Edit::Resize, 30, 0, 10, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Captured by reference, unlike in CursorOver, so that the cursor sees the headers change
    // under it. The variable is declared before the cursor and so outlives it.
    std::uint32_t headers = c.list.headers;
    PagedCursor cursor([&headers](std::size_t row) { return !IsHeader(headers, row); },
                       PagedCursorOptions{5, false});
    cursor.Place(c.list.rows, c.top, c.current);
    // Place may move a bar it can't keep, and the case would then start somewhere other than its
    // row says, so the start is checked before the edit.
    ASSERT_EQ(cursor.Current(), c.current);
    // The new headers must be in place before the cursor is told of the change, since it looks for
    // the bar's row in the new numbering. When row 2 of 8 goes, the header moves from row 3 to row
    // 2 and the bar has to pass on to row 3; with the old mask, row 2 would pass for a file.
    headers = c.headersAfter;
    if (c.edit == Edit::Remove) {
      // The row is its index before the removal, so removing row 11 of 12 takes the last one. In
      // the other branch the same field is the new number of rows.
      cursor.Remove(c.row);
    } else {
      cursor.Resize(c.row);
    }
    EXPECT_EQ(cursor.Top(), c.wantTop);
    EXPECT_EQ(cursor.Current(), c.wantCurrent);
  }
}

// Left and Right turn pages just as PageUp and PageDown do. A key that moves nothing, such as
// Delete, gives no move, which lets a screen tell it apart and put it to its own use.
TEST(PagedCursor, TheKeysOfEveryList) {
  const struct {
    TerminalKey key;
    std::optional<PagedMove> move;
  } cases[] = {
      {TerminalKey::Up, Move::Up},          {TerminalKey::Down, Move::Down},
      {TerminalKey::Home, Move::Home},      {TerminalKey::End, Move::End},
      {TerminalKey::Left, Move::PageUp},    {TerminalKey::PageUp, Move::PageUp},
      {TerminalKey::Right, Move::PageDown}, {TerminalKey::PageDown, Move::PageDown},
      {TerminalKey::Delete, None},
  };
  for (const auto& c : cases) EXPECT_EQ(PagedMoveOfKey(c.key), c.move);
}

}  // namespace
}  // namespace quibe::terminal
