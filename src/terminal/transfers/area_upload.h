#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/transfers/locked_listing.h"

namespace quibe::terminal {

// Where an upload goes: the area's directory and its description listing.
struct UploadTarget {
  std::string directory;
  std::string listing;  // FILES.BBS in the directory, unless the board names another
};

// Where a new file's line goes in a listing's bytes, and what goes there.
struct ListingAddition {
  std::size_t at = 0;  // before a DOS end-of-file mark (readers stop there), else the end
  std::string text;    // a line end first when the last line has none, then ListingLine
};

// The line for a new file in a listing, in the listing's own line ends (CR LF, as DOS wrote
// them, unless it has only LF ones), and a continuation line for each of more
// (ContinuationLine).
ListingAddition NewListingLine(std::string_view listing, std::string_view name,
                               std::string_view description,
                               const std::vector<std::string>& more = {});

// What a placed file's lines in the listing say: its description's first line, and the
// lines that continue it (an archive's FILE_ID.DIZ has several).
// With an uploader, who sent it and when go in the listing's uploader record
// (AppendUploaderRecord), under the same lock.
struct ListedUpload {
  std::string description;
  std::vector<std::string> more;
  std::string uploader{};
  std::int64_t uploaded{};  // seconds since 1970, UTC
};

enum class PlaceResult { Placed, NameTaken, Busy, Failed };

// Moves a checked, staged file (stagedName in the staging folder held open as staging) into
// the area under name, and adds its line to the listing (NewListingLine), all while the
// listing is locked (LockedListing: fcntl, the whole file, waiting for another's lock as wait
// says), so that two nodes uploading at once both land whole and one name is never placed
// twice. A name the area already has, on disk or in the listing, in any case, is never
// overwritten (NameTaken). Busy when the lock was held elsewhere past the wait's limit. Only a
// regular file is placed, never through a link, and it is given mode 0644 less the umask and
// the time now first, whatever rz gave it; it is linked in where it can be, else copied beside
// its place and linked; when the listing line cannot be written whole the listing is put back
// as it was and the placed file goes again, so a failure leaves nothing. Failed with error set
// otherwise; Placed with error set when the uploader record could not be written. What
// wait's pause
// throws comes through, with nothing placed.
PlaceResult PlaceUpload(const UploadTarget& target, int staging, const std::string& stagedName,
                        const std::string& name, const ListedUpload& upload, std::string& error,
                        const ListingWait& wait = {});
// The same with a description of one line.
PlaceResult PlaceUpload(const UploadTarget& target, int staging, const std::string& stagedName,
                        const std::string& name, std::string_view description, std::string& error,
                        const ListingWait& wait = {});

// Whether the area has that name already, on disk or in its listing, in any case (asked
// before the caller describes a file; PlaceUpload asks again under the lock).
bool AreaHasName(const UploadTarget& target, const std::string& name);

// A description as its listing line carries it: control bytes dropped (a tab is a blank), cut
// to what one line holds beside the longest name, blanks around it dropped; what a listing's
// reader gives back for it.
std::string ListedDescription(std::string_view description);

// The listing line for a file, with the listing's line end (CR LF or LF): "NAME" padded to
// 12 columns and a blank, then ListedDescription, or the name alone when that is empty.
std::string ListingLine(std::string_view name, std::string_view description,
                        std::string_view lineEnd);

// A line that continues the description above it: blanks to the description's column, "| "
// (a reader drops the mark and the blanks, so the text keeps a "|" or "+" of its own), then
// ListedDescription; empty when that is.
std::string ContinuationLine(std::string_view description, std::string_view lineEnd);

}  // namespace quibe::terminal
