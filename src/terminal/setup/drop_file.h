#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// The forms of drop file a BBS writes for its doors, in the order a folder's drop file is
// chosen.
enum class DropFileKind { Door32Sys, DoorSys, DorInfo, ChainTxt };

// What a drop file says about the caller, as far as this host uses it.
struct DropFile {
  DropFileKind kind = DropFileKind::Door32Sys;
  int commType = 0;                  // DOOR32.SYS: 0 local, 1 serial, 2 telnet socket
  long handle = -1;                  // DOOR32.SYS: the serial or socket handle
  std::optional<std::int16_t> node;  // absent when the file does not say
  std::uint16_t level = 0;
  bool ansi = true;
  int minutesLeft = 0;
  std::string callerName;           // the alias where there is one, else the real name
  std::uint32_t bitsPerSecond = 0;  // the caller's line speed; 0: not known (a local caller)
  int lastCallDate = 0;  // the caller's last call before this one, as YYYYMMDD; 0: not given

  // DOOR32.SYS with comm type 2 and a real handle: the caller's connection is that socket.
  bool GivesSocket() const {
    return kind == DropFileKind::Door32Sys && commType == 2 && handle != 0 && handle != -1;
  }
};

struct DropFileResult {
  bool ok = false;
  DropFile file;
  std::size_t line = 0;  // on failure: the line at fault, from 1 (0: the file as a whole)
  std::string error;     // on failure: what is wrong with it
};

// Reads a drop file's text; fileName (a path will do) tells the form apart as
// DropFileKindOfName does. Under any other name the content
// decides: a first line "COMn:" is DOOR.SYS, a fourth line "COMn" is DORINFO1.DEF, eleven
// lines starting with comm type 0, 1 or 2 are DOOR32.SYS. Lines end in CR LF or LF; blanks
// at their ends and a final DOS end-of-file mark are dropped. Every line up to the last one
// used must be there; later lines (the rest of the 52-line DOOR.SYS) are not read.
//
//   DOOR32.SYS   1 comm type, 2 handle, 3 line speed, 6 real name, 7 alias, 8 level, 9 minutes
//   left,
//                10 emulation (0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 Max Graphics), 11 node
//   DOOR.SYS     2 line speed, 4 node, 10 name, 15 level, 17 last call (MM/DD/YY or MM-DD-YY,
//                a year of 80 to 99 in the 1900s; a date that is none is passed over), 19
//                minutes left, 20 graphics (GR, NG, 7E)
//   DORINFO1.DEF 5 line speed ("38400 BAUD,N,8,1"), 7 first name, 8 last name, 10 graphics
//                (0 ASCII, 1 ANSI, 2 AVATAR), 11 level, 12 minutes left; the node is x of the
//                name DORINFOx.DEF as the file has it: 1 to 9; 0 for 10 and a to z for 11 to
//                36 (ENiGMA); A to Z for 10 to 35, and two or more hex digits beyond
//                (Synchronet's DORINFO%X.DEF)
//   CHAIN.TXT    (WWIV's, also written by Mystic) 2 alias, 3 real name, 11 level,
//                14 ANSI (1 or 0), 16 seconds left, 20 line speed, 32 node where the file
//                has it
//
// An emulation or graphics value other than none (0, NG, 7E) counts as ANSI.
DropFileResult ReadDropFile(std::string_view fileName, std::string_view text);

// The form's usual name, for messages.
const char* DropFileKindName(DropFileKind kind);

// The form a file's name (a path will do) gives, without regard to case: DOOR32.SYS, DOOR.SYS,
// DORINFOx.DEF (DORINFO, anything, .DEF: DORINFO.DEF too) or CHAIN.TXT; none for another name.
std::optional<DropFileKind> DropFileKindOfName(std::string_view fileName);

// The drop file among the names a folder holds (-D /bbs/node3): a name of the first form in
// the order of DropFileKind that any of them has; of several names of that form, the first
// in byte order. None when no name is a drop file's.
std::optional<std::string> ChooseDropFile(const std::vector<std::string>& names);

// Each form's usual name (DOOR32.SYS, DOOR.SYS, DORINFO1.DEF, CHAIN.TXT), in that order: what a
// folder that can be searched but not listed is asked for.
std::vector<std::string> UsualDropFileNames();

// For fuzzing: reads any bytes under each form's usual name and under another; never fails on
// any input.
std::size_t ReadDropFileForFuzzing(const std::uint8_t* data, std::size_t size);

}  // namespace quibe::terminal
