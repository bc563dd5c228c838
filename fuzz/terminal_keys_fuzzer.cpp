// The terminal host's key translation: random bytes from the caller's terminal through its
// decoder, and through the whole input path (the line, the host's character read, GetKey)
// into the module's keys.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/session/terminal_host.h"
#include "terminal/wire/cp437.h"
#include "terminal/wire/key_decoder.h"
#include "ui/key_input.h"

namespace quibe::fuzzing {
namespace {

using terminal::Charset;
using terminal::DecodedKey;
using terminal::KeyDecoder;
using Kind = DecodedKey::Kind;

// Every key the decoder gives is one the module can take.
void CheckKey(const DecodedKey& key) {
  switch (key.kind) {
    case Kind::Character:
      FUZZ_CHECK(key.character != 0 && key.character != 0x1B && key.character != '\n');
      break;
    case Kind::Escape:
      FUZZ_CHECK(key == DecodedKey::Escape());
      break;
    case Kind::Named:
      FUZZ_CHECK(key.name <= terminal::TerminalKey::PageDown && key.character == 0);
      break;
  }
}

std::vector<DecodedKey> Drain(KeyDecoder& decoder) {
  std::vector<DecodedKey> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// The bytes decoded with a time-out after every stride-th byte (none for 0), as a slow line
// gives them. A reader that passes Escapes takes each lone Escape at once, as the module's
// feed does, and its wait ends at each time-out: the rest of a key then comes only right
// after its Escape.
void DecodeWithPauses(const std::string& bytes, Charset charset, unsigned stride,
                      bool passEscapes) {
  KeyDecoder decoder(charset);
  std::size_t keys = 0;
  bool afterEscape = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Add(static_cast<std::uint8_t>(bytes[i]));
    if (passEscapes && decoder.EscapeAlone()) decoder.PassEscape();
    if (stride != 0 && (i + 1) % stride == 0) {
      decoder.Expire();
      decoder.EndPassedEscape();
      FUZZ_CHECK(!decoder.Incomplete() && !decoder.RestUnderWay());
    }
    for (const DecodedKey& key : Drain(decoder)) {
      CheckKey(key);
      FUZZ_CHECK(!key.escapePassed || (passEscapes && afterEscape));
      afterEscape = key.kind == Kind::Escape;
      ++keys;
    }
  }
  decoder.Expire();
  keys += Drain(decoder).size();
  FUZZ_CHECK(keys <= bytes.size());
}

// Plain characters come through unchanged: CP437 bytes as they are, and in UTF-8 mode as
// the UTF-8 form of their CP437 character.
void CheckPlainCharacters(const std::string& bytes, Charset charset) {
  std::string plain;
  std::string sent;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == 0 || b == 0x1B || b == '\r' || b == '\n') continue;
    plain += c;
    if (charset == Charset::Utf8 && b >= 0x80) {
      terminal::AppendUtf8(sent, terminal::Cp437Character(b));
    } else {
      sent += c;
    }
  }
  KeyDecoder decoder(charset);
  for (char c : sent) decoder.Add(static_cast<std::uint8_t>(c));
  FUZZ_CHECK(!decoder.Incomplete());
  std::string decoded;
  for (const DecodedKey& key : Drain(decoder)) {
    FUZZ_CHECK(key.kind == Kind::Character);
    decoded += static_cast<char>(key.character);
  }
  FUZZ_CHECK(decoded == plain);
}

// The module's key for each of the terminal's: Page Up and Page Down turn the page.
KeyCode ModuleKey(const DecodedKey& key) {
  using terminal::TerminalKey;
  switch (key.kind) {
    case Kind::Character:
      return static_cast<KeyCode>(
          static_cast<std::int16_t>(static_cast<std::int8_t>(key.character)));
    case Kind::Escape:
      return KeyEscape;
    case Kind::Named:
      switch (key.name) {
        case TerminalKey::Up:
          return KeyUp;
        case TerminalKey::Down:
          return KeyDown;
        case TerminalKey::Right:
        case TerminalKey::PageDown:
          return KeyRight;
        case TerminalKey::Left:
        case TerminalKey::PageUp:
          return KeyLeft;
        case TerminalKey::Home:
          return KeyHome;
        case TerminalKey::End:
          return KeyEnd;
        case TerminalKey::Insert:
          return KeyInsert;
        case TerminalKey::Delete:
          return KeyDelete;
      }
  }
  return 0;
}

// The bytes sent down the caller's line at once, then the line hung up: every key the
// decoder makes of them must reach the module as that one key, in order. Only a final
// Escape may be lost, while the module still waits to see whether a sequence follows.
void CheckInputPath(const std::string& bytes, Charset charset) {
  int line[2];
  FUZZ_CHECK(::pipe(line) == 0);
  FUZZ_CHECK(::write(line[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(line[1]);
  static const int nowhere = ::open("/dev/null", O_WRONLY);

  terminal::TerminalOutput output(nowhere, charset);
  terminal::CallerInput input(line[0], charset, terminal::CallerSettings{}, output);
  terminal::HostOptions options;
  terminal::SessionLog log("", 1);
  terminal::TerminalHost host(options, output, input, log);
  UiContext context(host);
  InstallKeyHook(context);
  std::vector<KeyCode> keys;
  try {
    for (;;) keys.push_back(GetKey(context));
  } catch (const CallerGone&) {
    // The line is at its end.
  }
  RemoveKeyHook(context);
  ::close(line[0]);

  KeyDecoder decoder(charset);
  for (char c : bytes) decoder.Add(static_cast<std::uint8_t>(c));
  decoder.Expire();
  std::vector<KeyCode> expected;
  for (const DecodedKey& key : Drain(decoder)) expected.push_back(ModuleKey(key));
  if (keys.size() + 1 == expected.size() && expected.back() == KeyEscape) expected.pop_back();
  if (keys != expected && std::getenv("QUIBE_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "module keys:");
    for (KeyCode key : keys) std::fprintf(stderr, " %04x", key);
    std::fprintf(stderr, "\ndecoded keys:");
    for (KeyCode key : expected) std::fprintf(stderr, " %04x", key);
    std::fprintf(stderr, "\n");
  }
  FUZZ_CHECK(keys == expected);
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  const Charset charset = input.ConsumeBool() ? Charset::Utf8 : Charset::Cp437;
  const unsigned stride = input.ConsumeIntegralInRange(0, 8);
  const bool passEscapes = input.ConsumeBool();
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  DecodeWithPauses(bytes, charset, stride, passEscapes);
  CheckPlainCharacters(bytes, charset);
  CheckInputPath(bytes, charset);
  return 0;
}
