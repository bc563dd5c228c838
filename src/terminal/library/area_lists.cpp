#include "terminal/library/area_lists.h"

#include <atomic>
#include <memory>
#include <utility>

#include "terminal/library/area_reader.h"

namespace quibe::terminal {

namespace {

// One area as a thread read it: its rows in a list of their own, and, while it may yet be
// among the areas that keep their listings, where each description lies in its listing. No
// listing is held open by an area waiting to be taken: hundreds may wait.
struct AreaRead {
  AreaListed listed;
  ListRows rows;
  std::vector<ListingPlace> places;
};

// Whether the rows from `from` on are shown: with newSince, only when one is new, the dates
// read up to the first new one, as the list would read them.
bool Shown(ListRows& rows, std::size_t from, std::optional<std::int64_t> newSince) {
  bool shown = !newSince;
  for (std::size_t i = from; !shown && i < rows.size(); ++i) shown = IsNew(rows, i, *newSince);
  return shown;
}

// listingsKept: the list keeps no listing more, so no area read now needs its own.
AreaRead ReadArea(const ListedArea& area, FileFacts facts, std::optional<std::int64_t> newSince,
                  const std::atomic<bool>& listingsKept) {
  AreaRead got;
  if (!area.setUp) return got;
  AreaReader reader;
  if (!reader.Open(area.directory, area.listing, got.listed.error, facts)) return got;
  got.listed.read = true;
  const bool mayKeep = !listingsKept.load(std::memory_order_relaxed);
  got.rows.BeginArea(reader.Area(area.number, false));
  while (reader.Next(got.rows, mayKeep ? &got.places : nullptr)) {
  }
  const AreaListed counted = CountListed(got.rows, 0);
  got.listed.files = counted.files;
  got.listed.offline = counted.offline;
  got.listed.shown = Shown(got.rows, 0, newSince);
  if (!got.listed.shown) {
    got.rows = ListRows();
    got.places = {};
  } else if (listingsKept.load(std::memory_order_relaxed)) {
    got.places = {};
  }
  return got;
}

// One area read straight into the list, keeping its listing: nothing is copied.
AreaListed ListOne(const ListedArea& area, FileFacts facts, std::optional<std::int64_t> newSince,
                   ListRows& rows) {
  AreaListed listed;
  if (!area.setUp) return listed;
  const ListRows::Mark before = rows.Here();
  if (!AddAreaRows(area.directory, area.listing, area.number, true, rows, listed.error, facts)) {
    return listed;
  }
  listed.read = true;
  const AreaListed counted = CountListed(rows, before.rows);
  listed.files = counted.files;
  listed.offline = counted.offline;
  listed.shown = Shown(rows, before.rows, newSince);
  // Its rows go, and with them its listing.
  if (!listed.shown) rows.CutTo(before);
  return listed;
}

}  // namespace

AreaListed CountListed(const ListRows& rows, std::size_t from) {
  AreaListed counted;
  for (std::size_t i = from; i < rows.size(); ++i) {
    if (rows.Header(i)) continue;
    ++counted.files;
    if (rows.Offline(i)) ++counted.offline;
  }
  return counted;
}

void ListAreas(const std::vector<ListedArea>& areas, FileFacts facts,
               std::optional<std::int64_t> newSince, ListRows& rows,
               const std::function<void(std::size_t index, const AreaListed& listed)>& noted,
               unsigned threads) {
  if (areas.size() == 1) {
    noted(0, ListOne(areas.front(), facts, newSince, rows));
    return;
  }
  std::size_t kept = 0;
  std::atomic<bool> listingsKept{false};
  ReadAreas<AreaRead>(
      areas.size(), threads,
      [&](std::size_t index) { return ReadArea(areas[index], facts, newSince, listingsKept); },
      [&](std::size_t index, AreaRead& got) {
        if (got.listed.shown) {
          if (kept < MostKeptListings) {
            // Opened again to be kept: a row whose entry is no longer what it read there
            // shows no description, as when the listing changes later.
            rows.Append(got.rows, std::make_shared<const ListingFile>(areas[index].listing),
                        got.places);
            if (++kept == MostKeptListings) listingsKept.store(true, std::memory_order_relaxed);
          } else {
            rows.Append(got.rows);
          }
        }
        noted(index, got.listed);
      });
}

}  // namespace quibe::terminal
