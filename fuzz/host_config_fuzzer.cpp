// The host configuration reader: random file text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "terminal/setup/host_config.h"
#include "terminal/setup/host_option_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe::terminal;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HostConfigResult result = ReadHostConfig(text);
  // A configuration is taken, or refused with the line at fault and a reason.
  FUZZ_CHECK(result.ok == result.error.empty());
  if (!result.ok) FUZZ_CHECK(result.line >= 1);
  if (result.ok) {
    for (const HostConfig::Setting& setting : result.config.settings) {
      FUZZ_CHECK(!RowOf(setting.option).configKey.empty() && setting.line >= 1);
    }
    for (const auto& [function, words] : result.config.programs) FUZZ_CHECK(!words.empty());
  }
  return 0;
}
