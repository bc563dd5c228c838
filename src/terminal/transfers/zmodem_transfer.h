#pragma once

#include <cstdint>
#include <string>

#include "terminal/line/program_line.h"

namespace quibe::terminal {

// The real ZMODEM programs of lrzsz, found on PATH: sz sends, rz receives. Both run quiet
// (their progress reports would land on the caller's screen or the BBS's log), in binary.
inline constexpr const char* SendProgram = "sz";
inline constexpr const char* ReceiveProgram = "rz";

// Sends one file to the caller's terminal, which starts its own receiver when it sees the
// transfer begin. True when sz reports it sent the file; outcome tells how sz ended.
bool SendFile(const std::string& path, const LineForPrograms& line, ProgramOutcome& outcome);

// What may be uploaded: the largest file (0: no limit) and the free space the disk keeps.
struct UploadLimits {
  std::uint64_t largestFile = 0;
  std::uint64_t leastFreeSpace = 0;
};

// How a receive ended.
struct ReceiveResult {
  enum class Stop { None, TooLarge, DiskFull } stop = Stop::None;
  ProgramOutcome outcome;
};

// Bytes free for an ordinary user on the disk that holds path; none known: the most there is.
std::uint64_t FreeBytes(const std::string& path);

// Receives the caller's files into the staging directory (rz in it, refusing names with
// paths and never replacing a file). The staging directory is watched as rz writes: a file
// past the largest, or a disk left with less than the least free space, stops rz (the
// caller's sender is cancelled by it) and says so in the result.
ReceiveResult ReceiveFiles(const std::string& staging, const UploadLimits& limits,
                           const LineForPrograms& line);

}  // namespace quibe::terminal
