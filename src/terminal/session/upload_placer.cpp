/*
 * Takes each staged file through a row of steps in which an empty note means go on and a filled
 * one ends its way. PlaceAll tests the name and looks for duplicates before it runs the check
 * program and asks the caller, so he describes nothing already refused. Place then looks again
 * under the locks, because another node may have taken the name while he typed. busyNote_ ties the
 * batch together: once it is set, no later file reaches the locks. A hangup during the check
 * leaves by exception, without result lines.
 */
#include "terminal/session/upload_placer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include "host/caller_gone.h"
#include "terminal/screens/line_input.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/session/file_transfers.h"
#include "terminal/session/menu_function_table.h"
#include "terminal/transfers/archive_description.h"
#include "terminal/transfers/upload_check.h"
#include "terminal/transfers/upload_names.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

constexpr int LongestDescription = 45;  // what fits beside a name on one listing line
constexpr const char* ListingBusyNote = "not kept: the area's listing is in use, try later";
// What the caller is told he waits for.
constexpr const char* ListingLock = "area's listing";
constexpr const char* IndexLock = "board's file index";
constexpr const char* NameTakenNote = "refused: the area has a file of that name";

// The description the staged file carries when it is an archive with one; none otherwise.
std::vector<std::string> CarriedDescription(int staging, const std::string& name) {
  // A symbolic link fails to open, and a FIFO opens at once instead of waiting for a writer; the
  // test for a regular file below then keeps it from being read. A file that cannot be opened
  // counts as one without a description.
  const int fd = openat(staging, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return {};
  struct stat about = {};
  std::vector<std::string> lines;
  if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode)) lines = ArchiveDescription(fd);
  close(fd);
  return lines;
}

// The archive's own description shown whole, above the prompt that offers it.
void ShowCarriedDescription(TerminalOutput& output, const std::string& name,
                            const std::vector<std::string>& lines) {
  ClearWholeScreen(output);
  output.Text(roles::Title + std::string("The description ") + name + " carries" + "\r\n\r\n");
  for (const std::string& line : lines) output.Text(roles::Text + line + "\r\n");
}

// Whether the caller's line has hung up (a socket's far end closed, a terminal's hangup).
bool LineGone(int input) {
  // The zero timeout makes this a glance that consumes no input. A failed poll counts as a line
  // still there. POLLHUP and POLLERR are reported unasked, POLLRDHUP only on request.
  struct pollfd line = {input, POLLRDHUP, 0};
  if (poll(&line, 1, 0) <= 0) return false;
  return (line.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

UploadPlacer::UploadPlacer(CallerInput& input, TerminalOutput& output, Host& host,
                           const SessionLog& log, const StagingFolder& staging,
                           const TransferSettings& settings,
                           std::function<ListingWait(std::string_view)> listingWait)
    : input_(input),
      output_(output),
      host_(host),
      log_(log),
      staging_(staging),
      settings_(settings),
      listingWait_(std::move(listingWait)) {}

std::string UploadPlacer::Refusal(const UploadTarget& target, const StagedFile& file) const {
  if (std::string problem = UploadNameProblem(file.name); !problem.empty()) {
    return "refused: " + problem;
  }
  if (AreaHasName(target, file.name)) return NameTakenNote;
  return "";
}

std::string UploadPlacer::CheckRefusal(const LibraryArea& area, const StagedFile& file) {
  const UploadRules& rules = settings_.rules;
  if (rules.check.empty()) return "";
  ClearRow(output_, PageRows + 1);
  output_.Text(roles::Note + std::string("Checking ") + roles::Quoted + file.name + roles::Note +
               "...");
  // Flushed now, since the check may run long and the caller would otherwise look at an unchanged
  // screen.
  if (!output_.Flush()) throw CallerGone{GoneReason::Hangup};
  const SessionTime end = input_.Now() + rules.checkLimit;
  bool callerGone = false;
  const CheckVerdict verdict =
      RunUploadCheck(rules.check, staging_.Descriptor(), file.name,
                     CheckValues{file.name, area.number, settings_.caller}, [&] {
                       // Answers false to stop the check, at a hangup or at the limit; callerGone
                       // keeps the two apart afterwards, as only the hangup ends the session.
                       callerGone = LineGone(settings_.line.input);
                       return !callerGone && input_.Now() < end;
                     });
  // Logged before the throw below, so a check cut short by a hangup still leaves its outcome in
  // the log.
  log_.Program(UploadFunction, rules.check.front(), verdict.outcome);
  if (callerGone || verdict.outcome.endingSignal != 0) {
    throw CallerGone{verdict.outcome.endingSignal == SIGTERM ? GoneReason::Signal
                                                             : GoneReason::Hangup};
  }
  if (verdict.passed) return "";
  std::string why = verdict.said;
  // Passing the limit outranks whatever the program said. Otherwise its own words are used, and
  // only a silent one gets a reason made here: exit code 3 without words gives "refused: the check
  // said no (3)".
  if (verdict.stopped) {
    why = "the check took longer than " +
          Duration(static_cast<std::uint64_t>(rules.checkLimit.count()));
  } else if (why.empty() && verdict.outcome.kind == ProgramOutcome::Kind::Exited) {
    why = "the check said no (" + std::to_string(verdict.outcome.code) + ")";
  } else if (why.empty()) {
    why = "the check did not run whole";
  }
  log_.Note(UploadFunction, file.name + " refused by the check: " + why);
  return "refused: " + why;
}

std::optional<ListedUpload> UploadPlacer::Describe(const StagedFile& file) {
  const std::vector<std::string> carried = CarriedDescription(staging_.Descriptor(), file.name);
  if (carried.empty()) {
    const std::optional<std::string> typed = AskOnPromptRow(
        input_, output_,
        PromptWord("Describe") + " " + roles::Quoted + file.name + roles::Note + ": ",
        LongestDescription);
    // Escape gives nothing and the file is dropped, while a bare Enter gives an empty description,
    // which is accepted.
    if (!typed) return std::nullopt;
    return ListedUpload{*typed, {}, {}, 0};
  }
  ShowCarriedDescription(output_, file.name, carried);
  const std::optional<std::string> typed =
      AskOnPromptRow(input_, output_,
                     PromptWord("Describe") + " " + roles::Quoted + file.name + roles::Note +
                         " (Enter keeps the above): ",
                     LongestDescription);
  if (!typed) return std::nullopt;
  if (!typed->empty())
    return ListedUpload{*typed, {}, {}, 0};  // his own, in place of the archive's
  // Of three carried lines, the first becomes the description and the other two its further lines.
  // Place fills in the uploader and the time.
  return ListedUpload{
      carried.front(), std::vector<std::string>(carried.begin() + 1, carried.end()), {}, 0};
}

void UploadPlacer::Place(const LibraryArea& area, const StagedFile& file, ListedUpload upload,
                         UploadDuplicates& duplicates, TransferLine& result) {
  const UploadTarget target{area.directory, area.listing};
  std::string error;
  upload.uploader = settings_.caller.empty() ? "(unnamed caller)" : settings_.caller;
  upload.uploaded = static_cast<std::int64_t>(std::time(nullptr));
  std::string refusal;
  const ListingWait wait = listingWait_(ListingLock);
  // The index is locked first and the listing inside it; code that needs both must keep this
  // order, or two nodes could hold each other up until their waits end.
  const std::optional<PlaceResult> placed = duplicates.PlaceUnique(
      area, file, listingWait_(IndexLock),
      [&] {
        return PlaceUpload(target, staging_.Descriptor(), file.name, file.name, upload, error,
                           wait);
      },
      refusal, error);
  if (!placed) {
    result.note = refusal;
    // A duplicate concerns this file alone, but a busy or damaged index would meet the next one
    // too, so busyNote_ spares the caller the same wait for each.
    if (refusal == IndexBusyNote || refusal == IndexDamagedNote) {
      busyNote_ = refusal;
      log_.Note(UploadFunction, file.name + ": " + error);
    }
    return;
  }
  switch (*placed) {
    case PlaceResult::Placed:
      result.done = true;
      result.note = ByteCount(file.size) + ", thank you";
      log_.Uploaded(UploadFunction, area.number, file.name, settings_.caller);
      // The file is in the area even when error is set, so the caller sees success and only the
      // log tells what went wrong.
      if (!error.empty()) log_.Note(UploadFunction, file.name + ": placed, but " + error);
      break;
    case PlaceResult::NameTaken:
      result.note = NameTakenNote;
      break;
    case PlaceResult::Busy:
      busyNote_ = ListingBusyNote;
      result.note = ListingBusyNote;
      log_.Note(UploadFunction, file.name + ": " + error);
      break;
    case PlaceResult::Failed:
      result.note = "could not be placed";
      log_.Note(UploadFunction, file.name + ": " + error);
      break;
  }
}

std::vector<TransferLine> UploadPlacer::PlaceAll(const LibraryArea& area, const LibraryAreas& areas,
                                                 const std::vector<StagedFile>& staged) {
  const UploadTarget target{area.directory, area.listing};
  UploadDuplicates duplicates(areas, host_, settings_, staging_);
  std::vector<TransferLine> results;
  for (const StagedFile& file : staged) {
    TransferLine result{file.name, false, Refusal(target, file)};
    // A bad or taken name still gets its own reason after busyNote_ is set. Nothing clears that
    // note, so it lasts as long as this object.
    if (result.note.empty() && !busyNote_.empty()) {
      result.note = busyNote_;
    } else if (result.note.empty()) {
      std::string error;
      result.note = duplicates.Refusal(file, listingWait_(IndexLock), error);
      // The rest of the batch would find the same index: not one is kept, and it is read no
      // more.
      if (result.note == IndexDamagedNote) {
        busyNote_ = IndexDamagedNote;
        log_.Note(UploadFunction, file.name + ": " + error);
      }
    }
    if (result.note.empty()) result.note = CheckRefusal(area, file);
    if (result.note.empty()) {
      const std::optional<ListedUpload> upload = Describe(file);
      if (!upload) {
        result.note = "not kept";  // Escape: the caller does not want it placed
      } else {
        Place(area, file, *upload, duplicates, result);
      }
    }
    // Only notes with this prefix are logged here; a file given up with Escape ("not kept") adds
    // no line.
    if (result.note.rfind("refused: ", 0) == 0) {
      log_.Note(UploadFunction, file.name + " " + result.note);
    }
    results.push_back(result);
  }
  return results;
}

}  // namespace quibe::terminal
