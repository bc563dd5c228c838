/*
 * Runs the caller's ZMODEM downloads and uploads from the first refusal to the result screen. Both
 * directions follow one path: checks that can refuse with a message, a start screen flushed to the
 * line, the external program's run, its outcome passed through Ran, the line settled, and a list
 * of results shown. A download works from the library's batch, which shrinks as files are sent. An
 * upload goes through the staging folder, which is emptied before the run and again after it, so
 * one transfer's files do not mix with the next. A caller who goes away ends either path by a
 * CallerGone exception.
 */
#include "terminal/session/file_transfers.h"

#include <chrono>
#include <csignal>

#include "host/caller_gone.h"
#include "terminal/library/area_directory.h"
#include "terminal/library/data_words.h"
#include "terminal/screens/file_rows.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/session/menu_function_table.h"
#include "terminal/session/upload_placer.h"
#include "terminal/transfers/transfer_screens.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

std::string Message(const char* role, const std::string& text) { return role + text; }

// A name as the caller reads it in a message: control bytes shown as "?", cut to what a row
// holds beside the message.
std::string MarkedName(std::string_view name) {
  constexpr std::size_t Longest = 32;
  // A name shorter than the limit is taken whole. The cut counts bytes and comes before the
  // marking, which swaps byte for byte and so keeps the length.
  std::string marked(name.substr(0, Longest));
  for (char& c : marked) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would turn
    // into "?" as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return marked;
}

}  // namespace

FileTransfers::FileTransfers(FileLibrary& library, Host& host, CallerInput& input,
                             TerminalOutput& output, const SessionLog& log,
                             TransferSettings settings)
    : library_(library),
      host_(host),
      input_(input),
      output_(output),
      log_(log),
      settings_(std::move(settings)) {
  // What a session killed outright left behind goes now; a folder that is not there yet is
  // made by the first upload.
  std::string error;
  // With false the folder is not created, and an empty error means there was nothing to report.
  // Upload tries again with true if this leaves the folder closed. The body reads settings_, since
  // settings has been moved from.
  if (!staging_.Open(settings_.staging, false, error) && !error.empty()) {
    log_.Note(UploadFunction, "staging: " + error);
  }
}

// The outcome is logged before the throw, so the program's end is on record even when the session
// stops here. Code after a call to this runs with the caller still on the line.
void FileTransfers::Ran(std::int16_t function, const char* program, const ProgramOutcome& outcome) {
  log_.Program(function, program, outcome);
  output_.ScreenChangedElsewhere();  // the program drew on the caller's screen
  input_.NoteActivity();
  if (outcome.endingSignal != 0) {
    throw CallerGone{outcome.endingSignal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
  }
}

void FileTransfers::DownloadBatch() {
  FileBatch& batch = library_.Batch();
  if (batch.Empty()) {
    ShowLineMessage(input_, output_,
                    Message(roles::Note, "Your batch is empty: tag files with Space first."));
    return;
  }
  // Empty when no time can be worked out; FitsTimeLeft then lets the batch pass.
  const std::optional<std::uint64_t> seconds =
      TransferSeconds(batch.TotalBytes(), library_.BitsPerSecond());
  if (!FitsTimeLeft(seconds)) return;
  if (!ConfirmDownload(input_, output_, batch.Count(), batch.TotalBytes(), seconds)) return;
  // Nothing is sent here, so the batch keeps its files and no download is counted.
  if (settings_.local) {
    log_.Note(DownloadFunction, "the local console has no ZMODEM program: the paths shown");
    std::vector<std::string> rows = {
        roles::Title + std::string("No ZMODEM terminal is on this line"), "",
        roles::Text + std::string("Quibe runs on a local terminal here; the files lie at:"), ""};
    for (const BatchFile& file : batch.Files()) rows.push_back(roles::Quoted + file.path);
    output_.Raw(std::string(roles::Ground) + "\x1b[2J");
    ShowPages(input_, output_, rows);
    return;
  }
  ShowTransferStart(output_, "Download", {std::string(StartDownloadNow)});
  // The program writes to the same line, so text still buffered here would come out in the middle
  // of its protocol. A flush that fails is taken as a hangup.
  if (!output_.Flush()) throw CallerGone{GoneReason::Hangup};

  // Each file looked up again and opened just before the run: the sysop may have moved it,
  // or the caller's access changed. What is sent is this open file, whatever becomes of the
  // name meanwhile; the whole batch goes in one ZMODEM session.
  const std::vector<BatchFile> files = batch.Files();
  std::vector<TransferLine> results;
  std::vector<OpenedAreaFile> opened;
  std::vector<FileToSend> toSend;
  std::vector<std::size_t> resultOf;  // the results' line of each file sent
  const LibraryAreas areas = library_.Areas();
  for (const BatchFile& file : files) {
    // Every file gets a line, found or not, so results and files share their indexes.
    results.push_back(TransferLine{file.name, false, ""});
    const LibraryArea* area = areas.Visible(file.area, host_);
    std::optional<OpenedAreaFile> found =
        area != nullptr && area->setUp ? OpenAreaFile(area->directory, file.name) : std::nullopt;
    if (!found) {
      results.back().note = "no longer in the library";
      continue;
    }
    toSend.push_back(FileToSend{found->Descriptor(), found->Name()});
    // With three files of which the second is gone, toSend holds two and resultOf is {0, 2}: the
    // second fate then belongs to the third file and its line.
    resultOf.push_back(results.size() - 1);
    // Kept until the function returns, so the descriptors in toSend stay open during the run.
    opened.push_back(std::move(*found));
  }
  if (!toSend.empty()) {
    const BatchSent sent = SendFiles(toSend, settings_.line, settings_.escapeControls);
    Ran(DownloadFunction, SendProgram, sent.outcome);
    for (std::size_t index = 0; index < toSend.size(); ++index) {
      TransferLine& result = results[resultOf[index]];
      const BatchFile& file = files[resultOf[index]];
      switch (sent.fates[index]) {
        case SendFate::Sent:
          result.done = true;
          result.note = "sent";
          // Files with any other fate stay in the batch for another try and are not counted as
          // downloads.
          batch.Remove(file.path);
          library_.CountDownload(file.area, file.name);
          break;
        case SendFate::Skipped:
          result.note = "skipped by your terminal program";  // it stays in the batch
          log_.Note(DownloadFunction, file.name + ": skipped by the caller's receiver");
          break;
        case SendFate::Failed:
          result.note = "failed or cancelled";
          break;
        case SendFate::NotSent:
          result.note = "not sent";
          break;
      }
    }
  }
  // Protocol bytes left on the line would read as keys on the result screen.
  SettleLine(settings_.line.input);
  ShowTransferResult(input_, output_, "Download", results);
}

bool FileTransfers::FitsTimeLeft(std::optional<std::uint64_t> batchSeconds) {
  // Passes unchecked when the check is turned off, the transfer time is unknown or the caller has
  // no time limit.
  if (!settings_.checkDownloadTime || !batchSeconds || settings_.minutesLeft < 0) return true;
  const auto spent = std::chrono::duration_cast<std::chrono::seconds>(input_.Now()).count();
  const std::int64_t total = static_cast<std::int64_t>(settings_.minutesLeft) * 60;
  // With 10 minutes and 540 seconds spent, 60 are left: a batch of 60 seconds passes and one of 61
  // is refused. Time overspent gives 0, where an unsigned subtraction would wrap to a huge value.
  const std::uint64_t left = spent < total ? static_cast<std::uint64_t>(total - spent) : 0;
  if (*batchSeconds <= left) return true;
  log_.Note(DownloadFunction, "refused: the batch takes about " + DurationText(*batchSeconds) +
                                  ", the caller has " + DurationText(left) + " left");
  ShowLineMessage(input_, output_,
                  Message(roles::Error, "The batch takes " + DurationText(*batchSeconds) +
                                            "; you have " + DurationText(left) + "."));
  return false;
}

const LibraryArea* FileTransfers::UploadAreaOf(std::string_view data, const LibraryAreas& areas) {
  const AreaSelection named = ReadAreaWords(data);
  // The first area named decides. If it turns out to be closed to the caller or to uploads, the
  // configured area is not tried in its place.
  const int number = !named.areas.empty() ? named.areas.front() : settings_.uploadArea;
  const LibraryArea* area = number > 0 ? areas.Visible(number, host_) : nullptr;
  if (area == nullptr || !area->setUp || !area->uploads) return nullptr;
  return area;
}

void FileTransfers::Upload(std::string_view data) {
  const LibraryAreas areas = library_.Areas();
  // The pointer comes from areas, which therefore has to live until ReceiveInto is done with it.
  const LibraryArea* area = UploadAreaOf(data, areas);
  if (area == nullptr) {
    log_.Note(UploadFunction, "no area takes uploads for \"" + std::string(data) + "\"");
    ShowLineMessage(input_, output_, Message(roles::Error, "Uploads are not taken here."));
    return;
  }
  if (settings_.local) {
    log_.Note(UploadFunction, "the local console has no ZMODEM program: no uploads");
    ShowLineMessage(input_, output_,
                    Message(roles::Error, "No ZMODEM terminal is on this line: no uploads."));
    return;
  }
  if (settings_.escapeControls) {
    log_.Note(UploadFunction, "refused: the line changes control bytes (--escape-controls)");
    ShowLineMessage(input_, output_,
                    Message(roles::Error, "This BBS's line changes transfers: no uploads."));
    return;
  }
  std::string error;
  // Covers a folder that was missing or could not be opened when the session began; true lets it
  // be created now.
  if (!staging_.IsOpen() && !staging_.Open(settings_.staging, true, error)) {
    log_.Note(UploadFunction, "staging: " + error);
    ShowLineMessage(input_, output_, Message(roles::Error, "Uploads cannot be taken now."));
    return;
  }
  // Emptied before the space is measured, so leftovers do not count against this upload.
  staging_.Empty();
  if (FreeBytes(staging_.Descriptor()) < settings_.limits.leastFreeSpace) {
    log_.Note(UploadFunction, "refused: less than " + ByteCount(settings_.limits.leastFreeSpace) +
                                  " free on the disk");
    ShowLineMessage(input_, output_,
                    Message(roles::Error, "The board's disk is too full for uploads now."));
    return;
  }
  ReceiveInto(*area, areas);
  staging_.Empty();
}

// Placing waits on the session's clock for a lock that someone else holds (what: "area's
// listing"), watching the caller's line (a hangup, the idle and time limits end the session)
// and telling him why.
ListingWait FileTransfers::WaitForListing(std::string_view what) {
  ListingWait wait;
  wait.now = [this] { return input_.Now(); };
  // The text is built and held by the lambda, because what is a view that may be gone by the time
  // of a pause. The told flag lives in the lambda too, so one wait shows its message once, however
  // many steps it takes.
  wait.pause = [this, text = "The " + std::string(what) + " is in use elsewhere; waiting.",
                told = false](std::chrono::milliseconds step) mutable {
    if (!told) {
      ClearRow(output_, PageRows + 1);
      output_.Text(roles::Note + text);
      told = true;
    }
    input_.Next(step);  // keys typed meanwhile go unused
  };
  return wait;
}

void FileTransfers::ReceiveInto(const LibraryArea& area, const LibraryAreas& areas) {
  std::vector<std::string> lines = {"To " + area.name + ".", std::string(StartUploadNow)};
  if (settings_.limits.largestFile != 0) {
    lines.push_back("Each file may have up to " + ByteCount(settings_.limits.largestFile) + ".");
  }
  ShowTransferStart(output_, "Upload", lines);
  // As in a download, the screen has to be out before the program takes over the line.
  if (!output_.Flush()) throw CallerGone{GoneReason::Hangup};
  const ReceiveResult received = ReceiveFiles(staging_, settings_.limits, settings_.line);
  Ran(UploadFunction, ReceiveProgram, received.outcome);
  SettleLine(settings_.line.input);
  // A stopped, cancelled or failed transfer keeps nothing, not even the files that came whole.
  const std::vector<StagedFile> staged = staging_.Files();
  // An exit code of 0 with no file staged also counts as a failure, so placing starts with at
  // least one file.
  const bool failed = received.outcome.kind != ProgramOutcome::Kind::Exited ||
                      received.outcome.code != 0 || staged.empty();
  if (received.stop != ReceiveResult::Stop::None || failed) staging_.Empty();
  // Looked at before failed, since a stopped run may count as failed too and the caller should
  // hear which limit he met.
  if (received.stop != ReceiveResult::Stop::None) {
    const std::string why =
        received.stop == ReceiveResult::Stop::TooLarge
            ? "a file was larger than " + ByteCount(settings_.limits.largestFile)
            : "the board's disk is nearly full";
    log_.Note(UploadFunction, "stopped: " + why);
    ShowLineMessage(input_, output_, Message(roles::Error, "Upload stopped: " + why + "."));
    return;
  }
  if (failed && received.report.nameRefused) {
    // rz takes an absolute path or one through a parent folder from no one: it ends the
    // batch there, and that file is named.
    const std::string& name = received.report.lastName;
    log_.Note(UploadFunction,
              "rz ended the batch at " + name + ": a path it takes from no one; nothing kept");
    // The name came from the sender's side, so its control bytes are masked before it reaches the
    // screen.
    ShowLineMessage(input_, output_,
                    Message(roles::Error, "Upload ended at " + MarkedName(name) +
                                              ": its name holds a path; nothing was kept."));
    return;
  }
  if (failed) {
    const std::string& name = received.report.lastName;
    // If the last name was A.ZIP, the log reads "no upload came whole (it ended at A.ZIP): nothing
    // kept"; with no name the bracket is left out.
    log_.Note(UploadFunction, "no upload came whole" +
                                  (name.empty() ? std::string() : " (it ended at " + name + ")") +
                                  ": nothing kept");
    ShowLineMessage(input_, output_,
                    Message(roles::Error, "No upload came whole; nothing was kept."));
    return;
  }
  // The placer gets the waiting as a callback bound to this object, so a busy listing still
  // watches the caller's line and his time.
  UploadPlacer placer(input_, output_, host_, log_, staging_, settings_,
                      [this](std::string_view what) { return WaitForListing(what); });
  const std::vector<TransferLine> results = placer.PlaceAll(area, areas, staged);
  staging_.Empty();  // what was refused goes now
  // Shown after the folder is emptied, so a caller who hangs up on this screen leaves no refused
  // files behind.
  ShowTransferResult(input_, output_, "Upload to " + area.name, results);
}

}  // namespace quibe::terminal
