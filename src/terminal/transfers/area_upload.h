#pragma once

#include <string>
#include <string_view>

namespace quibe::terminal {

// Where an upload goes: the area's directory and its description listing.
struct UploadTarget {
  std::string directory;
  std::string listing;  // FILES.BBS in the directory, unless the board names another
};

enum class PlaceResult { Placed, NameTaken, Failed };

// Moves a checked, staged file into the area under name, and appends its line to the
// listing ("NAME" padded to 12 columns and a blank, then the description), all while the
// listing is locked (fcntl, the whole file, waiting for another node's lock), so that two
// nodes uploading at once both land whole and one name is never placed twice. A name the
// area already has, on disk or in the listing, in any case, is never overwritten
// (NameTaken). The file is linked in where it can be, else copied beside its place and
// linked; when the listing line cannot be written the placed file goes again, so a failure
// leaves nothing. Failed with error set otherwise.
PlaceResult PlaceUpload(const UploadTarget& target, const std::string& stagedPath,
                        const std::string& name, std::string_view description, std::string& error);

// Whether the area has that name already, on disk or in its listing, in any case (asked
// before the caller describes a file; PlaceUpload asks again under the lock).
bool AreaHasName(const UploadTarget& target, const std::string& name);

// The listing line for a file, with the listing's line end (CR LF or LF).
std::string ListingLine(std::string_view name, std::string_view description,
                        std::string_view lineEnd);

}  // namespace quibe::terminal
