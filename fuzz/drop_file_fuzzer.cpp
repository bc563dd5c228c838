// The drop-file readers: random file text under each form's name and under other names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_host.h"
#include "terminal/setup/drop_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe::terminal;
  FuzzedDataProvider input(data, size);
  static const char* const Names[] = {
      "DOOR32.SYS",    "door.sys",  "DORINFO1.DEF", "DORINFO9.DEF",          "DORINFOa.DEF",
      "DORINFO10.DEF", "CHAIN.TXT", "chain.txt",    "/bbs/node3/DOOR32.SYS", "drop.txt"};
  const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, std::size(Names));
  const std::string name =
      pick < std::size(Names) ? Names[pick] : input.ConsumeRandomLengthString(40);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const DropFileResult result = ReadDropFile(name, text);
  // A file is taken, or refused with a reason; never both.
  FUZZ_CHECK(result.ok == result.error.empty());
  // The name goes only to the session log, which escapes its control bytes; the numbers
  // are checked against their ranges.
  if (result.ok) {
    FUZZ_CHECK(result.file.callerName.size() <= 80);
    FUZZ_CHECK(result.file.minutesLeft >= 0);
    FUZZ_CHECK(!result.file.node || *result.file.node >= 1);
  }
  ReadDropFileForFuzzing(data, size);
  return 0;
}
