#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/file_transfers.h"
#include "terminal/session/library_areas.h"
#include "terminal/session/session_log.h"
#include "terminal/session/upload_duplicates.h"
#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/transfer_screens.h"
#include "terminal/transfers/upload_staging.h"

namespace quibe::terminal {

// Takes each file of a received batch from the staging folder into its area: its name
// checked, duplicates of the board's files refused, the sysop's check program run on it, its
// description asked (an archive's FILE_ID.DIZ offered first), then placed with its listing line and
// its uploader's record. What is refused stays in the staging folder, for its emptying.
class UploadPlacer {
 public:
  UploadPlacer(CallerInput& input, TerminalOutput& output, Host& host, const SessionLog& log,
               const StagingFolder& staging, const TransferSettings& settings,
               std::function<ListingWait(std::string_view)> listingWait);

  // One result line for each staged file, in their order.
  std::vector<TransferLine> PlaceAll(const LibraryArea& area, const LibraryAreas& areas,
                                     const std::vector<StagedFile>& staged);

 private:
  // Why the file cannot be placed before it is described, or empty.
  std::string Refusal(const UploadTarget& target, const StagedFile& file) const;
  // Why the sysop's check program refuses the file, or empty when it passes (or there is
  // none). A caller who hangs up meanwhile ends the session (CallerGone).
  std::string CheckRefusal(const LibraryArea& area, const StagedFile& file);
  // The caller's description; nothing when he pressed Escape.
  std::optional<ListedUpload> Describe(const StagedFile& file);
  void Place(const LibraryArea& area, const StagedFile& file, ListedUpload upload,
             UploadDuplicates& duplicates, TransferLine& result);

  CallerInput& input_;
  TerminalOutput& output_;
  Host& host_;
  const SessionLog& log_;
  const StagingFolder& staging_;
  const TransferSettings& settings_;  // the caller (each file's uploader), the rules
  std::function<ListingWait(std::string_view)> listingWait_;
  // Once another holds the listing or the index past the wait, or the index is too long to
  // be read, the rest go too, with this.
  std::string busyNote_;
};

}  // namespace quibe::terminal
