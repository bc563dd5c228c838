#include "terminal/setup/session_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/whole_files.h"
#include "terminal/files/file_names.h"
#include "terminal/setup/drop_file.h"
#include "terminal/setup/host_config.h"
#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

namespace {

// A drop file or host configuration is a few hundred bytes; anything this long is no such file.
constexpr std::size_t LongestSmallFile = 1 << 20;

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
  return false;
}

bool ApplySessionFiles(HostOptions& options, std::string& error, std::string* failedFile) {
  std::string ignored;
  std::string& fault = failedFile != nullptr ? *failedFile : ignored;
  std::string text;
  if (!options.configPath.empty()) {
    fault = options.configPath;
    if (!ReadSmallFile(options.configPath, text, error)) {
      error = "--config: " + error;
      return false;
    }
    HostConfigResult read = ReadHostConfig(text);
    if (!read.ok) {
      error = options.configPath + ":" + std::to_string(read.line) + ": " + read.error;
      return false;
    }
    ApplyHostConfig(read.config, options);
  }
  if (!options.dropFilePath.empty()) {
    // BBS packages differ in the case they write its name in: DOOR32.SYS or door32.sys.
    options.dropFilePath = ResolveFileName(options.dropFilePath);
    fault = options.dropFilePath;
    if (!ReadSmallFile(options.dropFilePath, text, error)) {
      error = "--dropfile: " + error;
      return false;
    }
    const DropFileResult read = ReadDropFile(options.dropFilePath, text);
    if (!read.ok) {
      error = options.dropFilePath + (read.line != 0 ? ":" + std::to_string(read.line) : "") +
              ": " + read.error;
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
  }
  fault.clear();
  return true;
}

}  // namespace quibe::terminal
