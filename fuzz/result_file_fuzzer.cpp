// The result file of a run that hands a menu function back to the BBS: for any caller's record
// and any request (its fields at random, or composed from a random data text and area-code
// map as the host composes them), the text holds exactly the expected keys in their order,
// one a line, no control byte but the line ends, and each value decodes back to its bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/area_codes.h"
#include "fuzz/fuzz_host.h"
#include "terminal/files/result_file.h"
#include "terminal/session/hand_off.h"

namespace {

using namespace quibe;
using namespace quibe::terminal;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The reader's rule, from the left: "\x" and two hex digits are that byte, all else itself.
std::string Decoded(std::string_view value) {
  std::string bytes;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '\\' && at + 3 < value.size() && value[at + 1] == 'x' &&
        HexValue(value[at + 2]) >= 0 && HexValue(value[at + 3]) >= 0) {
      bytes += static_cast<char>(HexValue(value[at + 2]) * 16 + HexValue(value[at + 3]));
      at += 3;
    } else {
      bytes += value[at];
    }
  }
  return bytes;
}

bool HoldsNoControlByte(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Whether a value needs no escape at all: no control byte, no "\x" that could start one.
bool Plain(std::string_view value) {
  return HoldsNoControlByte(value) && value.find("\\x") == std::string_view::npos;
}

void Check(const UserRecord& user, const HandOffFields* handOff) {
  const std::string text = ResultFileText(user, handOff);
  for (const char c : text) FUZZ_CHECK(c == '\n' || HoldsNoControlByte(std::string_view(&c, 1)));
  std::vector<std::pair<std::string, std::string>> expected = {
      {"FileGroup", std::to_string(user.fileGroup)},
      {"FileArea", std::to_string(user.fileArea)},
      {"OptionFlags", std::to_string(user.optionFlags)}};
  if (handOff != nullptr) {
    expected.push_back({"Function", std::to_string(handOff->function)});
    expected.push_back({"Data", handOff->data});
    expected.push_back({"Areas", handOff->areas});
    expected.push_back({"Codes", handOff->codes});
  }
  std::string_view rest = text;
  for (const auto& [key, value] : expected) {
    const std::size_t end = rest.find('\n');
    FUZZ_CHECK(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    FUZZ_CHECK(line.substr(0, key.size() + 1) == key + "=");
    const std::string_view written = line.substr(key.size() + 1);
    FUZZ_CHECK(Decoded(written) == value);
    if (Plain(value)) FUZZ_CHECK(written == value);
  }
  FUZZ_CHECK(rest.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  UserRecord user;
  user.fileGroup = input.ConsumeIntegral<std::int16_t>();
  user.fileArea = input.ConsumeIntegral<std::int16_t>();
  user.optionFlags = input.ConsumeIntegral<std::uint32_t>();
  const std::uint8_t mode = input.ConsumeIntegral<std::uint8_t>() % 3;
  const auto function = input.ConsumeIntegral<std::int16_t>();
  const std::string text = input.ConsumeRandomLengthString(1024);

  std::optional<HandOffFields> handOff;
  if (mode == 1) {
    const std::string areas = input.ConsumeRandomLengthString(256);
    const std::string codes = input.ConsumeRemainingBytesAsString();
    handOff = HandOffFields{function, text, areas, codes};
  } else if (mode == 2) {
    // As the host composes it: the board's AREACODE.TXT text, then the data text's areas.
    handOff = ComposeHandOff(function, text,
                             board::ParseAreaCodes(input.ConsumeRemainingBytesAsString()));
    // Numbers and the codes AREACODE.TXT can carry: nothing there needs an escape for a line.
    FUZZ_CHECK(HoldsNoControlByte(handOff->areas) && HoldsNoControlByte(handOff->codes));
  }
  Check(user, handOff ? &*handOff : nullptr);
  return 0;
}
