// Key input: random caller characters, extended keys, local-console keys and pauses read
// through GetKey until the caller hangs up.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "host/caller_gone.h"
#include "ui/key_input.h"

namespace quibe::fuzzing {
namespace {

constexpr KeyCode CursorKeys[] = {KeyHome, KeyUp,   KeyLeft,   KeyRight,
                                  KeyEnd,  KeyDown, KeyInsert, KeyDelete};

bool IsCursorKey(KeyCode key) {
  for (KeyCode cursor : CursorKeys) {
    if (key == cursor) return true;
  }
  return false;
}

KeyCode CharacterKey(std::uint8_t c) {
  return static_cast<KeyCode>(static_cast<std::int16_t>(static_cast<std::int8_t>(c)));
}

// A key is a character (0x01 to 0x7F, or 0x80 to 0xFF as a signed byte) or a cursor key.
bool IsWellFormed(KeyCode key) {
  const unsigned high = key >> 8;
  const unsigned low = key & 0xFF;
  if (high == 0) return low >= 0x01 && low <= 0x7F;
  if (high == 0xFF) return low >= 0x80;
  return IsCursorKey(key);
}

// The key each event gives when no Escape is typed: nothing then waits or reorders.
KeyCode PlainKey(bool ordinary, std::uint8_t c) {
  if (!ordinary) {
    for (KeyCode cursor : CursorKeys) {
      if ((cursor >> 8) == c) return cursor;
    }
  }
  return CharacterKey(c);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe;
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  FuzzHost host;
  host.ticks = input.ConsumeIntegral<std::uint32_t>();  // the tick counter may wrap meanwhile

  std::vector<KeyCode> expected;  // as long as no Escape is typed
  bool escapeTyped = false;
  std::size_t offered = 0;  // characters and taken local keys: each gives at most one key
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0: {
        const auto c = input.ConsumeIntegral<std::uint8_t>();
        host.Type(std::string(1, static_cast<char>(c)));
        if (c == 0) break;  // reads as "nothing waiting"
        ++offered;
        if (c == KeyEscape) escapeTyped = true;
        expected.push_back(PlainKey(true, c));
        break;
      }
      case 1: {
        const auto scan = input.ConsumeIntegral<std::uint8_t>();
        host.Extended(scan);
        if (scan == 0) break;
        ++offered;
        expected.push_back(PlainKey(false, scan));
        break;
      }
      case 2: {
        // Mostly the cursor keys, sometimes any 16-bit key.
        const KeyCode key = input.ConsumeBool()
                                ? CursorKeys[input.ConsumeIntegralInRange<std::size_t>(0, 7)]
                                : input.ConsumeIntegral<std::uint16_t>();
        host.Local(key);
        if (IsCursorKey(key)) {
          ++offered;
          expected.push_back(key);
        }
        break;
      }
      default:
        host.Idle(input.ConsumeIntegralInRange(1, 12));
        break;
    }
  }

  UiContext context(host);
  InstallKeyHook(context);
  std::vector<KeyCode> keys;
  try {
    for (;;) keys.push_back(GetKey(context));
  } catch (const CallerGone&) {
    // The script is used up: the caller hung up.
  }
  RemoveKeyHook(context);
  FUZZ_CHECK(!host.HandlerInstalled());
  FUZZ_CHECK(host.ScriptDone());

  for (KeyCode key : keys) FUZZ_CHECK(IsWellFormed(key));
  FUZZ_CHECK(keys.size() <= offered);
  for (std::int16_t result : host.localResults) FUZZ_CHECK(result == 0 || result == 1);
  if (!escapeTyped) FUZZ_CHECK(keys == expected);
  FUZZ_CHECK(host.output.empty());
  return 0;
}
