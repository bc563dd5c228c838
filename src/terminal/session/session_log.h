#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/line/program_runner.h"

namespace quibe::terminal {

// The session log: one JSON object a line, appended, so that several nodes can share one
// file. Each line is written with a single write() of its own.
//   {"time":"2024-05-01T12:00:00Z","node":1,"event":"start"}
//   {"time":…,"node":1,"event":"start","caller":"Jane Doe"}  (the name from a drop file)
//   {"time":…,"node":1,"event":"menu","function":32,"data":"+3 +17 "}
//   {"time":…,"node":1,"event":"program","function":32,"program":"/bbs/send","exit":0}
//      (or "signal":9,"reason":"Killed", or "error":"No such file or directory")
//   {"time":…,"node":1,"event":"listing","function":31,"area":2,"files":12,"offline":1}
//   {"time":…,"node":1,"event":"search","function":35,"pattern":"doom","areas":3,"matches":2}
//   {"time":…,"node":1,"event":"batch","change":"added","area":2,"file":"DOOM.ZIP","count":1}
//      (or "removed", or "cleared" without area and file)
//   {"time":…,"node":1,"event":"note","function":31,"note":"area 45 is hidden: skipped"}
//   {"time":…,"node":1,"event":"unavailable","function":33,"data":""}
//   {"time":…,"node":1,"event":"end","reason":"normal","file_group":2,"file_area":17}
// The data text's code page 437 bytes appear as their characters, control bytes as \u
// escapes. A log that cannot be written loses the line; the session goes on.
class SessionLog {
 public:
  SessionLog(std::string path, std::int16_t node) : path_(std::move(path)), node_(node) {}

  bool Enabled() const { return !path_.empty(); }
  // Opens the file once to find out early whether it can be written.
  bool CanWrite(std::string& error) const;

  void Start(std::string_view callerName = {}) const;
  void Menu(std::int16_t function, std::string_view data) const;
  void Program(std::int16_t function, std::string_view program,
               const ProgramOutcome& outcome) const;
  // The file library's functions.
  void Listing(std::int16_t function, int area, std::size_t files, std::size_t offline) const;
  void Search(std::int16_t function, std::string_view pattern, std::size_t areas,
              std::size_t matches) const;
  void Batch(std::string_view change, int area, std::string_view file, std::size_t count) const;
  // What a built-in function passed over or could not do, for the sysop.
  void Note(std::int16_t function, std::string_view note) const;
  // A function that is neither built in nor mapped to a program.
  void Unavailable(std::int16_t function, std::string_view data) const;
  void End(std::string_view reason, std::int16_t fileGroup, std::int16_t fileArea) const;

 private:
  std::string Head(std::string_view event) const;
  void Append(const std::string& line) const;

  std::string path_;
  std::int16_t node_;
};

// A JSON string literal, quotes included, of code page 437 bytes (of bytes as they are, for
// names from the system such as a program's path, when cp437 is false).
std::string JsonString(std::string_view text, bool cp437 = true);

}  // namespace quibe::terminal
