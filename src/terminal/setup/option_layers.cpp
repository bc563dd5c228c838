/*
 * Lays the values of the host configuration and the drop file over the options, and fills in what
 * neither they nor the command line gave. A configuration setting goes in as text through
 * ApplyHostOption; the other functions ask TakeOption first and then write the fields themselves.
 * ApplySocketCharset and ApplyAutoNode act on options still marked Default, so they must run after
 * the other layers.
 */
#include "terminal/setup/option_layers.h"

#include <filesystem>

namespace quibe::terminal {

namespace {

// The path without "." and "folder/.." steps: the shorter path the module's limits take.
std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  // "/bbs/etc/.." normalizes to "/bbs/", and the system directory is kept without a final
  // separator. The size test leaves "/" whole.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.empty() ? "." : normal;
}

}  // namespace

void ApplyHostConfig(const HostConfig& config, HostOptions& options,
                     const std::string& configPath) {
  const std::size_t slash = configPath.rfind('/');
  // Keeps the slash; a bare file name gives an empty folder, so its values stay relative to the
  // working directory.
  const std::string folder = slash == std::string::npos ? "" : configPath.substr(0, slash + 1);
  for (const HostConfig::Setting& setting : config.settings) {
    const bool board =
        setting.option == HostOption::SystemDir || setting.option == HostOption::Module;
    if (options.demo && board) continue;
    const bool path = board || setting.option == HostOption::Log;
    // An empty value stays empty instead of turning into the folder.
    const std::string value = path && !setting.value.empty() && setting.value.front() != '/'
                                  ? Normal(folder + setting.value)
                                  : setting.value;
    std::string error;
    // Checked when the configuration was read; it cannot fail here.
    ApplyHostOption(setting.option, value, OptionLayer::Config, "", options, error);
    // ApplyHostOption also returns true when it passes a weaker layer over, so the mark tells
    // whether this value was taken.
    if (setting.option == HostOption::SystemDir &&
        options.SetBy(HostOption::SystemDir) == OptionLayer::Config) {
      options.systemDirectoryFrom = configPath + ":" + std::to_string(setting.line);
    }
  }
  options.programs = config.programs;
  options.upload = config.upload;
}

void ApplyDropFile(const DropFile& drop, HostOptions& options) {
  constexpr OptionLayer Layer = OptionLayer::DropFile;
  if (drop.node && TakeOption(options, HostOption::Node, Layer)) {
    options.node = *drop.node;
    options.autoNode = false;
  }
  if (TakeOption(options, HostOption::Level, Layer)) options.level = drop.level;
  if (TakeOption(options, HostOption::NoAnsi, Layer)) options.ansi = drop.ansi;
  if (TakeOption(options, HostOption::TimeLeft, Layer)) options.timeLeftMinutes = drop.minutesLeft;
  // The locale's choice is still marked Default, so this replaces it.
  if (TakeOption(options, HostOption::Charset, OptionLayer::DropFileDefault)) {
    options.charset = Charset::Cp437;
    options.probeCharset = false;
  }
  options.callerName = drop.callerName;
  options.callerBitsPerSecond = drop.bitsPerSecond;
  options.callerLastCall = drop.lastCallDate;
  // The socket carries plain bytes unless --telnet or the configuration says otherwise:
  // a BBS that hands its doors a socket has done the telnet itself.
  if (drop.GivesSocket()) options.socketHandle = static_cast<int>(drop.handle);
}

void ApplySocketCharset(HostOptions& options) {
  if (options.standardInput.socket && options.dropFilePath.empty() &&
      options.SetBy(HostOption::Charset) == OptionLayer::Default) {
    options.probeCharset = true;
    options.charset = Charset::Cp437;
  }
}

void ApplyAutoNode(HostOptions& options) {
  if (options.SetBy(HostOption::Node) == OptionLayer::Default) options.autoNode = true;
}

void ApplyLocalMode(HostOptions& options) {
  if (!options.local) return;
  // Marked as DropFile, 65535 replaces a Level from [Host] but not one from the command line.
  if (TakeOption(options, HostOption::Level, OptionLayer::DropFile)) options.level = 65535;
  options.callerName = "Sysop";
}

}  // namespace quibe::terminal
