// The option scanner: random argument vectors, with the module's option text and with random
// ones, read to the end of the options.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/option_scanner.h"
#include "fuzz/fuzz_host.h"

namespace quibe::fuzzing {
namespace {

struct Words {
  std::vector<std::string> texts;
  std::vector<const char*> argv;  // with the final null that a host's vector ends in

  // Whether text points into one of the words (their terminators included).
  bool HoldsPointer(const char* text) const {
    for (const std::string& word : texts) {
      if (text >= word.c_str() && text <= word.c_str() + word.size()) return true;
    }
    return false;
  }
};

// Runs NextOption to the end; every call must move the scanner on, and every "?" must have
// written its one message.
void ScanAll(const Words& words, const char* optionText) {
  FuzzHost host;
  host.enterAtEveryWait = true;  // a tab in a message makes the host wait for Enter
  OptionScanner scanner;
  const int argc = static_cast<int>(words.texts.size());
  std::string expected;
  for (;;) {
    const std::int16_t before = scanner.index;
    const std::uint8_t position = scanner.position;
    const std::int16_t result = NextOption(scanner, host, argc, words.argv.data(), optionText);
    if (result == -1) break;
    FUZZ_CHECK(scanner.index > before || (scanner.index == before && scanner.position > position));
    FUZZ_CHECK(scanner.index <= argc);
    if (scanner.argument != nullptr) FUZZ_CHECK(words.HoldsPointer(scanner.argument));
    const char letter = static_cast<char>(scanner.letter);
    const char* known = letter == ':' || letter == '\0' ? nullptr : std::strchr(optionText, letter);
    const bool takesArgument = known != nullptr && known[1] == ':';
    // "?" stands for a bad option, but a "?" of the option text is returned as itself.
    if (known == nullptr || (takesArgument && scanner.argument == nullptr)) {
      FUZZ_CHECK(result == '?');
      expected += words.texts[0] + ": " +
                  (known != nullptr ? "option requires an argument" : "unknown option") + " -- '" +
                  letter + "'\n";
    } else {
      FUZZ_CHECK(result == scanner.letter);
    }
  }
  FUZZ_CHECK(host.output == expected);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe;
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  const bool randomText = input.ConsumeIntegralInRange(0, 3) == 0;
  const std::string optionText = randomText ? input.ConsumeRandomLengthString(40) : "";
  Words words;
  const int count = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    std::string word = input.ConsumeRandomLengthString(300);
    word.resize(std::strlen(word.c_str()));  // a C string ends at its first zero byte
    words.texts.push_back(word);
  }
  for (const std::string& word : words.texts) words.argv.push_back(word.c_str());
  words.argv.push_back(nullptr);

  ScanAll(words, randomText ? optionText.c_str() : ModuleOptionText);

  // The main function's reading of the same words.
  FuzzHost host;
  host.enterAtEveryWait = true;  // a tab in a message makes the host wait for Enter
  OptionScanner scanner;
  RunOptions options;
  ReadRunOptions(scanner, host, static_cast<int>(words.texts.size()), words.argv.data(), options);
  if (options.settingsPath != nullptr) FUZZ_CHECK(words.HoldsPointer(options.settingsPath));
  if (options.GroupsOnly) FUZZ_CHECK(options.ChooseOnly);
  return 0;
}
