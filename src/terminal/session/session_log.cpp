#include "terminal/session/session_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/whole_files.h"
#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int OpenForAppend(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

std::string JsonString(std::string_view text, bool cp437) {
  std::string out = "\"";
  for (char c : text) {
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

bool SessionLog::CanWrite(std::string& error) const {
  if (!Enabled()) return true;
  const int fd = OpenForAppend(path_);
  if (fd == -1) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

std::string SessionLog::Head(std::string_view event) const {
  return "{\"time\":\"" + UtcNow() + "\",\"node\":" + std::to_string(node_) + ",\"event\":\"" +
         std::string(event) + "\"";
}

void SessionLog::Append(const std::string& line) const {
  if (!Enabled()) return;
  const int fd = OpenForAppend(path_);
  if (fd == -1) return;
  common::WriteAll(fd, line + "}\n");  // a log line that cannot be written is let go
  close(fd);
}

void SessionLog::Start(std::string_view callerName) const {
  Append(Head("start") + (callerName.empty() ? "" : ",\"caller\":" + JsonString(callerName)));
}

void SessionLog::Program(std::int16_t function, std::string_view program,
                         const ProgramOutcome& outcome) const {
  std::string line = Head("program") + ",\"function\":" + std::to_string(function) +
                     ",\"program\":" + JsonString(program, false);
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
  if (!file.empty()) {
    line += ",\"area\":" + std::to_string(area) + ",\"file\":" + JsonString(file);
  }
  Append(line + ",\"count\":" + std::to_string(count));
}

void SessionLog::Note(std::int16_t function, std::string_view note) const {
  Append(Head("note") + ",\"function\":" + std::to_string(function) +
         ",\"note\":" + JsonString(note));
}

void SessionLog::Unavailable(std::int16_t function, std::string_view data) const {
  Append(Head("unavailable") + ",\"function\":" + std::to_string(function) +
         ",\"data\":" + JsonString(data));
}

void SessionLog::End(std::string_view reason, std::int16_t fileGroup, std::int16_t fileArea) const {
  Append(Head("end") + ",\"reason\":\"" + std::string(reason) + "\",\"file_group\":" +
         std::to_string(fileGroup) + ",\"file_area\":" + std::to_string(fileArea));
}

}  // namespace quibe::terminal
