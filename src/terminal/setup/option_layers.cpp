#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

void ApplyHostConfig(const HostConfig& config, HostOptions& options) {
  for (const HostConfig::Setting& setting : config.settings) {
    if (options.demo &&
        (setting.option == HostOption::SystemDir || setting.option == HostOption::Module)) {
      continue;
    }
    std::string error;
    // Checked when the configuration was read; it cannot fail here.
    ApplyHostOption(setting.option, setting.value, OptionLayer::Config, "", options, error);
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
  if (TakeOption(options, HostOption::Level, OptionLayer::DropFile)) options.level = 65535;
  options.callerName = "Sysop";
}

}  // namespace quibe::terminal
