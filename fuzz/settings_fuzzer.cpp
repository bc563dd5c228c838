// The settings layer: random file text read with ReadString, ReadInt and ReadBool under random
// section and key names, result buffers of every size and random defaults; then the module's
// own 25 reads over the same file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "driver/module_settings.h"
#include "fuzz/fuzz_host.h"
#include "support/settings_file.h"
#include "support/text_scan.h"

namespace quibe::fuzzing {
namespace {

constexpr const char* Sections[] = {"Keyword", "Filename", "List",  "Send",
                                    "Receive", "EditTags", "Colors"};
constexpr const char* Keys[] = {"Function",   "NoParam", "Data",    "Bracket",
                                "Digits",     "LeadDot", "FillDot", "NameText",
                                "TaggedText", "FlagOne", "FlagTwo", "FlagThree"};

// One of the module's names most of the time, so that lookups reach the key lines; otherwise
// a random one, up to well past the 79 characters a section head holds.
std::string TakeName(FuzzedDataProvider& input, const char* const* names, std::size_t count) {
  const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, count);
  if (pick < count) return names[pick];
  return input.ConsumeRandomLengthString(120);
}

bool HasEdgeWhiteSpace(const char* value) {
  const std::size_t length = std::strlen(value);
  return length > 0 && (IsWhiteSpace(value[0]) || IsWhiteSpace(value[length - 1]));
}

void CheckString(Host& host, SettingsFile& settings, const char* path, const char* section,
                 const char* key, const std::string& fileText, const std::string& defaultText,
                 std::size_t size) {
  // Exactly size bytes on the heap: a write past them is an ASan report.
  std::unique_ptr<char[]> result(new char[size == 0 ? 1 : size]);
  const std::int16_t status =
      ReadString(host, settings, path, section, key, result.get(), size, defaultText.c_str());
  FUZZ_CHECK(status == 0 || status == -1);
  if (size == 0) {
    FUZZ_CHECK(status == -1);
    return;
  }
  FUZZ_CHECK(::strnlen(result.get(), size) < size);
  if (status == -1) {
    FUZZ_CHECK(defaultText.compare(0, std::strlen(result.get()), result.get()) == 0);
    return;
  }
  // A value is trimmed, holds no line end, fits one line piece and comes from the file.
  FUZZ_CHECK(!HasEdgeWhiteSpace(settings.value));
  FUZZ_CHECK(std::strlen(settings.value) <= 253);
  FUZZ_CHECK(std::strchr(settings.value, '\n') == nullptr);
  FUZZ_CHECK(fileText.find(settings.value) != std::string::npos);
  FUZZ_CHECK(std::strncmp(result.get(), settings.value, size - 1) == 0);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe;
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  const bool noSection = input.ConsumeBool();
  const std::string section = TakeName(input, Sections, std::size(Sections));
  const std::string key = TakeName(input, Keys, std::size(Keys));
  const std::string defaultText = input.ConsumeRandomLengthString(300);
  const auto bufferSize = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  const auto defaultNumber = input.ConsumeIntegral<std::int16_t>();
  const auto defaultFlag = input.ConsumeIntegral<std::uint8_t>();
  const std::string fileText = input.ConsumeRemainingBytesAsString();

  FuzzHost host;
  const std::string path = host.PathOf("QUIBE.INI");
  testing::WriteBytes(path, fileText);
  SettingsFile settings{};
  const char* sectionName = noSection ? nullptr : section.c_str();

  CheckString(host, settings, path.c_str(), sectionName, key.c_str(), fileText, defaultText,
              bufferSize);

  std::int16_t number = 0;
  if (ReadInt(host, settings, path.c_str(), sectionName, key.c_str(), number, defaultNumber) ==
      -1) {
    FUZZ_CHECK(number == defaultNumber);
  }

  std::uint8_t flag = 0;
  const std::int16_t status =
      ReadBool(host, settings, path.c_str(), sectionName, key.c_str(), flag, defaultFlag);
  FUZZ_CHECK(status == -1 ? flag == defaultFlag : flag <= 1);

  // The module's own reads into its fixed records.
  ActionSettings actions;
  ColorSettings colors;
  ReadSettings(host, settings, path.c_str(), actions, colors);
  for (const MenuAction* action :
       {&actions.KeywordAction, &actions.FilenameAction, &actions.ListAction, &actions.SendAction,
        &actions.ReceiveAction, &actions.EditTagsAction}) {
    FUZZ_CHECK(::strnlen(action->Data, sizeof action->Data) < sizeof action->Data);
    FUZZ_CHECK(action->NoParam <= 1);
  }
  FUZZ_CHECK(host.output.empty());  // the settings are read silently
  return 0;
}
