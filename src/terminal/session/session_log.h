#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/files/result_file.h"
#include "terminal/line/caller_address.h"
#include "terminal/line/program_runner.h"

namespace quibe::terminal {

// The session log: one JSON object a line, appended, so that several nodes can share one
// file. Each line is written with a single write() of its own.
//   {"time":"2024-05-01T12:00:00Z","node":1,"event":"start"}  (--log-time local:
//      "2024-05-01T14:00:00+02:00")
//   {"time":…,"node":1,"event":"start","caller":"Jane Doe"}  (the name from a drop file)
//   {"time":…,"node":1,"event":"start","address":"203.0.113.7","port":50412}  (a network
//      caller: systemd's REMOTE_ADDR and REMOTE_PORT, else the socket's peer)
//   {"time":…,"node":1,"event":"menu","function":32,"data":"+3 +17 "}
//   {"time":…,"node":1,"event":"program","function":32,"program":"/bbs/send","exit":0}
//      (or "signal":9,"reason":"Killed", or "error":"No such file or directory")
//   {"time":…,"node":1,"event":"listing","function":31,"area":2,"files":12,"offline":1}
//   {"time":…,"node":1,"event":"search","function":35,"pattern":"doom","areas":3,"matches":2}
//   {"time":…,"node":1,"event":"batch","change":"added","area":2,"file":"DOOM.ZIP","count":1}
//      (or "removed", or "cleared" without area and file)
//   {"time":…,"node":1,"event":"note","function":31,"note":"area 45 is hidden: skipped"}
//   {"time":…,"node":1,"event":"unavailable","function":33,"data":""}
//   {"time":…,"node":1,"event":"handoff","function":32,"data":"+3 +17 ","areas":"3 17",
//      "codes":"main_games -"}  (a menu function handed back to the BBS: the session ends)
//   {"time":…,"node":1,"event":"end","reason":"normal","file_group":2,"file_area":17}
//   {"time":…,"node":1,"event":"end","reason":"drop-file","file":"/bbs/node1/DOOR32.SYS",
//      "error":"…"}  (a run that failed before the module ran)
//   {"time":…,"node":1,"event":"refused","file":"/bbs/USERDOES.1","error":"…"}
// The data text's code page 437 bytes appear as their characters, control bytes as \u
// escapes. The file is opened for appending without following a symbolic link, and only a
// regular file of this user's is written. A line that cannot be written (a full disk, a
// file-size limit) is lost and the session goes on: the first loss is said on stderr when
// that is not the caller's line, and the end line counts the lines lost ("lost_lines").

// What the end line says besides the reason.
struct EndDetails {
  bool moduleRan = false;  // the caller's file group and area are known
  std::int16_t fileGroup = 0;
  std::int16_t fileArea = 0;
  std::string file;   // the file at fault, its full path
  std::string error;  // what went wrong
};

class SessionLog {
 public:
  SessionLog(std::string path, std::int16_t node) : path_(std::move(path)), node_(node) {}

  bool Enabled() const { return !path_.empty(); }
  // The node the session took (--node auto); the lines from here on name it.
  void SetNode(std::int16_t node) { node_ = node; }
  // Times in the local zone with its offset from UTC, instead of UTC.
  void UseLocalTime(bool local) { localTime_ = local; }
  // Opens the file once to find out early whether it can be written.
  bool CanWrite(std::string& error) const;

  void Start(std::string_view callerName = {}, const CallerAddress& from = {}) const;
  void Menu(std::int16_t function, std::string_view data) const;
  void Program(std::int16_t function, std::string_view program,
               const ProgramOutcome& outcome) const;
  // The file library's functions.
  void Listing(std::int16_t function, int area, std::size_t files, std::size_t offline) const;
  void Search(std::int16_t function, std::string_view pattern, std::size_t areas,
              std::size_t matches) const;
  void Batch(std::string_view change, int area, std::string_view file, std::size_t count) const;
  // A file a caller uploaded, placed in its area.
  void Uploaded(std::int16_t function, int area, std::string_view file,
                std::string_view caller) const;
  // What a built-in function passed over or could not do, for the sysop.
  void Note(std::int16_t function, std::string_view note) const;
  // A function that is neither built in nor mapped to a program.
  void Unavailable(std::int16_t function, std::string_view data) const;
  void HandOff(const HandOffFields& handOff) const;
  void End(std::string_view reason, const EndDetails& details) const;
  // A file the host would not open or write: a link planted where it creates its own, say.
  void Refused(std::string_view file, std::string_view error) const;

  // Whether the first lost line may be said on stderr (false when stderr is the caller's).
  void SayLossesOnStderr(bool allowed) { sayLosses_ = allowed; }
  int LostLines() const { return lost_; }

 private:
  std::string Head(std::string_view event) const;
  void Append(const std::string& line) const;

  std::string path_;
  std::int16_t node_;
  bool sayLosses_ = true;
  bool localTime_ = false;
  mutable int lost_ = 0;  // lines that could not be written
};

// Opens path for appending without following a link, creating it when missing; only a
// regular file owned by this process's user is accepted. -1 with errno set otherwise (ELOOP
// for a link, EPERM for another user's file, EINVAL for a FIFO or device).
int OpenLogForAppend(const std::string& path);

// A JSON string literal, quotes included, of code page 437 bytes (of bytes as they are, for
// names from the system such as a program's path, when cp437 is false).
std::string JsonString(std::string_view text, bool cp437 = true);

}  // namespace quibe::terminal
