#include "terminal/setup/installed_files.h"

#include <unistd.h>

#include <filesystem>

#include "terminal/files/file_names.h"

// Where the install puts the sysop's settings and help, and the pristine samples, from its
// programs' folder (CMake's file(RELATIVE_PATH) from the binaries' folder).
#ifndef QUIBE_SETTINGS_FROM_PROGRAMS
#define QUIBE_SETTINGS_FROM_PROGRAMS "../etc/quibe"
#endif
#ifndef QUIBE_SAMPLES_FROM_PROGRAMS
#define QUIBE_SAMPLES_FROM_PROGRAMS "../share/quibe/examples"
#endif

namespace quibe::terminal {

namespace {

bool Fits(const std::string& modulePath) { return modulePath.size() + 4 <= LongestModulePath; }

bool Exists(const std::string& path) { return access(ResolveFileName(path).c_str(), F_OK) == 0; }

}  // namespace

std::string RunningProgramPath(const char* startedAs) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string running = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  const std::string started = startedAs != nullptr ? startedAs : "quibe";
  if (running.empty()) return started;
  if (!Fits(running) && started.find('/') != std::string::npos && Fits(started)) return started;
  return running;  // a longer path is cut by the module: its settings keep their defaults
}

std::string DefaultModulePath(const std::string& programPath) {
  if (Exists(programPath + ".INI")) return programPath;
  const std::filesystem::path program(programPath);
  for (const char* folder : {QUIBE_SETTINGS_FROM_PROGRAMS, QUIBE_SAMPLES_FROM_PROGRAMS}) {
    const std::string installed =
        (program.parent_path() / folder / "QUIBE").lexically_normal().string();
    if (Fits(installed) && (Exists(installed + ".INI") || Exists(installed + ".HLP"))) {
      return installed;
    }
  }
  return programPath;
}

bool ApplyDefaultLog(HostOptions& options) {
  if (options.dropFilePath.empty() || !options.logPath.empty() || options.modulePath.empty()) {
    return false;
  }
  options.logPath = options.modulePath + ".LOG";
  return true;
}

}  // namespace quibe::terminal
