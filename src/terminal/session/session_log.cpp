/*
 * Turns the events of a session into lines of JSON appended to a log file. An event method begins
 * its object with Head, adds its own fields, with free text passed through JsonString, and gives
 * the unfinished object to Append, which closes and writes it. The file is opened afresh for each
 * line through OpenLogForAppend, which CanWrite also uses to probe it beforehand. Lines that fail
 * are counted, and that count decides whether a loss is told on stderr and what End reports.
 */
#include "terminal/session/session_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/whole_files.h"
#include "terminal/wire/cp437.h"
#include "terminal/wire/printable_text.h"

namespace quibe::terminal {

namespace {

// The time as RFC 3339 writes it: UTC with a Z, or the local time with its offset.
std::string TimeNow(bool local) {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  char text[40];
  if (!local) {
    gmtime_r(&now, &when);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &when);
    return text;
  }
  localtime_r(&now, &when);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &when);
  // A local stamp such as 2024-05-01T14:00:00+0200 has 24 characters, so the colon goes in at 22,
  // before the last two digits.
  std::string stamp = text;
  // strftime writes +0100; RFC 3339 wants +01:00.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

}  // namespace

// The type and owner are checked on the open descriptor, not on the path, so the file that was
// checked is the one written even if the name changes meanwhile. On success the caller owns the
// descriptor and must close it.
int OpenLogForAppend(const std::string& path) {
  // Non-blocking, so that a FIFO planted as the log cannot hold the open.
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // The errno of open goes to the caller as it is: ELOOP for a link as the last part of the path,
  // ENXIO for a FIFO that nobody reads.
  if (fd == -1) return -1;
  struct stat status = {};
  int refusal = 0;
  if (fstat(fd, &status) == -1) {
    refusal = errno;
  } else if (!S_ISREG(status.st_mode)) {
    refusal = EINVAL;
  } else if (status.st_uid != geteuid()) {
    refusal = EPERM;
  }
  // The reason is held in a variable because close may change errno, which the caller reads.
  if (refusal != 0) {
    close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

std::string JsonString(std::string_view text, bool cp437) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, 0x82 would compare as -126 and be taken for a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else if (byte >= 0x80 && cp437) {
      AppendUtf8(out, Cp437Character(byte));
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// A missing file is created by this probe, but nothing is written and no loss is counted. With
// logging off it succeeds and leaves error alone.
bool SessionLog::CanWrite(std::string& error) const {
  if (!Enabled()) return true;
  const int fd = OpenLogForAppend(path_);
  if (fd == -1) {
    error = path_ + ": " +
            (errno == ELOOP    ? "a symbolic link is not written through"
             : errno == EPERM  ? "the file is another user's"
             : errno == EINVAL ? "not a regular file"
                               : std::strerror(errno));
    return false;
  }
  close(fd);
  return true;
}

// The object is left open, without its closing brace, for the caller to add fields. The event name
// is not escaped, so it must hold no quotes, backslashes or control bytes.
std::string SessionLog::Head(std::string_view event) const {
  return "{\"time\":\"" + TimeNow(localTime_) + "\",\"node\":" + std::to_string(node_) +
         ",\"event\":\"" + std::string(event) + "\"";
}

void SessionLog::Append(const std::string& line) const {
  if (!Enabled()) return;
  const int fd = OpenLogForAppend(path_);
  // Brace and line end join the text before the write, so that one call carries the whole line
  // and, with O_APPEND, nodes sharing the file do not overwrite each other.
  const std::string text = line + "}\n";
  ssize_t written = -1;
  if (fd != -1) {
    do {
      written = write(fd, text.data(), text.size());
    } while (written == -1 && errno == EINTR);
    // Closing may change errno, so the reason the write gave is kept across it.
    const int writeError = errno;
    if (close(fd) == -1 && written >= 0) written = -1;
    errno = writeError;
  }
  if (written == static_cast<ssize_t>(text.size())) return;
  // A short write left part of the line; it counts as lost all the same.
  const int reason = errno;
  // The count rises even when stderr is barred, so allowing messages after the first loss brings
  // none for later ones.
  if (lost_++ == 0 && sayLosses_) {
    std::fprintf(stderr, "quibe: --log: cannot write %s: %s; lines are lost\n",
                 PrintableText(path_).c_str(),
                 written >= 0 ? "the disk is full" : std::strerror(reason));
  }
}

void SessionLog::Start(std::string_view callerName, const CallerAddress& from) const {
  std::string line = Head("start");
  if (!callerName.empty()) line += ",\"caller\":" + JsonString(callerName);
  if (!from.host.empty()) line += ",\"address\":" + JsonString(from.host, false);
  if (from.port != 0) line += ",\"port\":" + std::to_string(from.port);
  Append(line);
}

void SessionLog::Program(std::int16_t function, std::string_view program,
                         const ProgramOutcome& outcome) const {
  std::string line = Head("program") + ",\"function\":" + std::to_string(function) +
                     ",\"program\":" + JsonString(program, false);
  // The code is an exit status in the first case and a signal number in the second; a program that
  // did not start has only its reason.
  switch (outcome.kind) {
    case ProgramOutcome::Kind::Exited:
      line += ",\"exit\":" + std::to_string(outcome.code);
      break;
    case ProgramOutcome::Kind::Signalled:
      line += ",\"signal\":" + std::to_string(outcome.code) +
              ",\"reason\":" + JsonString(outcome.reason, false);
      break;
    case ProgramOutcome::Kind::NotStarted:
      line += ",\"error\":" + JsonString(outcome.reason, false);
      break;
  }
  Append(line);
}

void SessionLog::Menu(std::int16_t function, std::string_view data) const {
  Append(Head("menu") + ",\"function\":" + std::to_string(function) +
         ",\"data\":" + JsonString(data));
}

void SessionLog::Listing(std::int16_t function, int area, std::size_t files,
                         std::size_t offline) const {
  Append(Head("listing") + ",\"function\":" + std::to_string(function) +
         ",\"area\":" + std::to_string(area) + ",\"files\":" + std::to_string(files) +
         ",\"offline\":" + std::to_string(offline));
}

void SessionLog::Search(std::int16_t function, std::string_view pattern, std::size_t areas,
                        std::size_t matches) const {
  Append(Head("search") + ",\"function\":" + std::to_string(function) +
         ",\"pattern\":" + JsonString(pattern) + ",\"areas\":" + std::to_string(areas) +
         ",\"matches\":" + std::to_string(matches));
}

void SessionLog::Batch(std::string_view change, int area, std::string_view file,
                       std::size_t count) const {
  std::string line = Head("batch") + ",\"change\":\"" + std::string(change) + "\"";
  // Without a file name the area is left out too, since its number would then mean nothing.
  if (!file.empty()) {
    line += ",\"area\":" + std::to_string(area) + ",\"file\":" + JsonString(file);
  }
  Append(line + ",\"count\":" + std::to_string(count));
}

void SessionLog::Uploaded(std::int16_t function, int area, std::string_view file,
                          std::string_view caller) const {
  Append(Head("upload") + ",\"function\":" + std::to_string(function) +
         ",\"area\":" + std::to_string(area) + ",\"file\":" + JsonString(file) +
         ",\"caller\":" + JsonString(caller));
}

void SessionLog::Note(std::int16_t function, std::string_view note) const {
  Append(Head("note") + ",\"function\":" + std::to_string(function) +
         ",\"note\":" + JsonString(note));
}

void SessionLog::Unavailable(std::int16_t function, std::string_view data) const {
  Append(Head("unavailable") + ",\"function\":" + std::to_string(function) +
         ",\"data\":" + JsonString(data));
}

void SessionLog::HandOff(const HandOffFields& handOff) const {
  Append(Head("handoff") + ",\"function\":" + std::to_string(handOff.function) +
         ",\"data\":" + JsonString(handOff.data) + ",\"areas\":" + JsonString(handOff.areas) +
         ",\"codes\":" + JsonString(handOff.codes));
}

void SessionLog::End(std::string_view reason, const EndDetails& details) const {
  std::string line = Head("end") + ",\"reason\":" + JsonString(reason, false);
  // Without this test, a run that failed early would log the default zeros as if they were the
  // caller's group and area.
  if (details.moduleRan) {
    line += ",\"file_group\":" + std::to_string(details.fileGroup) +
            ",\"file_area\":" + std::to_string(details.fileArea);
  }
  if (!details.file.empty()) line += ",\"file\":" + JsonString(details.file, false);
  if (!details.error.empty()) line += ",\"error\":" + JsonString(details.error, false);
  // The count is taken before this line is written, so a failure of the end line itself shows only
  // in LostLines.
  if (lost_ > 0) line += ",\"lost_lines\":" + std::to_string(lost_);
  Append(line);
}

void SessionLog::Refused(std::string_view file, std::string_view error) const {
  Append(Head("refused") + ",\"file\":" + JsonString(file, false) +
         ",\"error\":" + JsonString(error, false));
}

}  // namespace quibe::terminal
