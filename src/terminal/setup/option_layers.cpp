#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

namespace {

bool ConfigSets(const HostConfig& config, std::string_view option) {
  for (const HostConfig::Setting& setting : config.settings) {
    if (setting.option == option) return true;
  }
  return false;
}

}  // namespace

void ApplyHostConfig(const HostConfig& config, const ParsedCommandLine& parsed,
                     HostOptions& options) {
  for (const HostConfig::Setting& setting : config.settings) {
    if (parsed.Gave(setting.option)) continue;
    if (options.demo && (setting.option == "system-dir" || setting.option == "module")) continue;
    std::string error;
    // Checked when the configuration was read; it cannot fail here.
    ApplyHostOption(setting.option, setting.value, setting.option, options, error);
  }
  options.programs = config.programs;
}

void ApplyDropFile(const DropFile& drop, const ParsedCommandLine& parsed, const HostConfig& config,
                   HostOptions& options) {
  if (drop.node && !parsed.Gave("node")) options.node = *drop.node;
  if (!parsed.Gave("level")) options.level = drop.level;
  if (!parsed.Gave("no-ansi")) options.ansi = drop.ansi;
  if (!parsed.Gave("time-left")) options.timeLeftMinutes = drop.minutesLeft;
  if (!parsed.Gave("charset") && !ConfigSets(config, "charset")) {
    options.charset = Charset::Cp437;
    options.probeCharset = false;
  }
  options.callerName = drop.callerName;
  if (drop.GivesSocket()) {
    options.socketHandle = static_cast<int>(drop.handle);
    options.telnet = true;
  }
}

}  // namespace quibe::terminal
