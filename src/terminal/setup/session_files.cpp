/*
 * Reads the host configuration and then the drop file that the options name, lays each over the
 * options, and settles what depends on both. The first fault ends the work with a one-line
 * message, and the caller may also learn which file was at fault. Options laid before a fault stay
 * changed.
 */
#include "terminal/setup/session_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "common/whole_files.h"
#include "terminal/files/file_names.h"
#include "terminal/setup/drop_file.h"
#include "terminal/setup/host_config.h"
#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

namespace {

// A drop file or host configuration is a few hundred bytes; anything this long is no such file.
constexpr std::size_t LongestSmallFile = 1 << 20;

// Functions handed off without a result file would end the session and lose the request.
constexpr const char* HandOffWithoutResult =
    "menu functions are handed off, but no --result names the file for the request";

bool IsDirectory(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The drop file in a folder (-D /bbs/node3), as ChooseDropFile picks it from the folder's
// names. A folder that can be searched but not listed is asked for each form's usual name.
std::optional<std::string> DropFileIn(const std::string& folder) {
  // The folder must not be empty, as back() needs a character; the caller has tested the path.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  } else {
    // lstat does not follow links, so a link counts by its name, as it would in a listing.
    for (std::string& name : UsualDropFileNames()) {
      struct stat status = {};
      if (lstat((prefix + name).c_str(), &status) == 0) names.push_back(std::move(name));
    }
  }
  if (auto found = ChooseDropFile(names)) return prefix + *found;
  return std::nullopt;
}

bool ReadConfig(HostOptions& options, std::string& fault, std::string& error) {
  // Set before reading, so that each failure below names this file.
  fault = options.configPath;
  std::string text;
  if (!ReadSmallFile(options.configPath, text, error)) {
    error = "--config: " + error;
    return false;
  }
  HostConfigResult read = ReadHostConfig(text);
  if (!read.ok) {
    error = options.configPath + ":" + std::to_string(read.line) + ": " + read.error;
    return false;
  }
  ApplyHostConfig(read.config, options, options.configPath);
  return true;
}

bool ReadDropFileOf(HostOptions& options, std::string& fault, std::string& error) {
  fault = options.dropFilePath;
  if (IsDirectory(options.dropFilePath)) {
    const std::optional<std::string> found = DropFileIn(options.dropFilePath);
    if (!found) {
      error = "--dropfile: " + options.dropFilePath +
              ": no drop file in the folder (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or CHAIN.TXT)";
      return false;
    }
    // From here on the option holds the file itself, no longer the folder.
    options.dropFilePath = *found;
  }
  // BBS packages differ in the case they write its name in: DOOR32.SYS or door32.sys.
  options.dropFilePath = ResolveFileName(options.dropFilePath);
  // Names the file as resolved, in place of the path given at first.
  fault = options.dropFilePath;
  std::string text;
  if (!ReadSmallFile(options.dropFilePath, text, error)) {
    error = "--dropfile: " + error;
    return false;
  }
  const DropFileResult read = ReadDropFile(options.dropFilePath, text);
  if (!read.ok) {
    error = options.dropFilePath + (read.line != 0 ? ":" + std::to_string(read.line) : "") + ": " +
            read.error;
    return false;
  }
  ApplyDropFile(read.file, options);
  if (options.socketHandle != -1) {
    struct stat status = {};
    if (fstat(options.socketHandle, &status) == -1 || !S_ISSOCK(status.st_mode)) {
      error = options.dropFilePath + ":2: the socket handle " +
              std::to_string(options.socketHandle) + " is no open socket of this process";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::string& text, std::string& error) {
  switch (common::ReadWholeFile(path, text, LongestSmallFile)) {
    case common::ReadFailure::None:
      return true;
    case common::ReadFailure::Open:
    case common::ReadFailure::Read:
      error = path + ": " + std::strerror(errno);  // a directory gives EISDIR here
      return false;
    case common::ReadFailure::TooLong:
      error = path + ": the file is far too long";
      return false;
  }
  // Reached only by a value outside the enumerators; with no default above, a compiler can warn
  // when a new one is not handled.
  return false;
}

// On false, error holds the message and failedFile, when given, the file to blame, or nothing when
// the command line is at fault.
bool ApplySessionFiles(HostOptions& options, std::string& error, std::string* failedFile) {
  std::string ignored;
  std::string& fault = failedFile != nullptr ? *failedFile : ignored;
  if (!options.configPath.empty() && !ReadConfig(options, fault, error)) return false;
  if (!options.dropFilePath.empty() && !ReadDropFileOf(options, fault, error)) return false;
  // The last file read was good, so a later fault must not be blamed on it.
  fault.clear();
  // Tested only after the configuration is laid, since the layer that set the hand-off decides
  // whether the message blames that file or the command line.
  if (!options.handOffFunctions.empty() && options.resultPath.empty()) {
    const bool configured = options.SetBy(HostOption::HandOff) == OptionLayer::Config;
    if (configured) fault = options.configPath;
    error = (configured ? options.configPath + ": Handoff: " : std::string("--handoff: ")) +
            HandOffWithoutResult;
    return false;
  }
  // These look at the marks the layers left: run before the files, ApplyAutoNode would find Node
  // still at Default and turn autoNode on although [Host] names a node.
  ApplyAutoNode(options);
  ApplySocketCharset(options);
  ApplyLocalMode(options);
  // Comes last, when the time left is final: 60 minutes from the drop file under a cap of 45 give
  // 45, and no limit (-1) under that cap gives 45 too.
  options.timeLeftMinutes = CappedMinutesLeft(options);
  return true;
}

}  // namespace quibe::terminal
