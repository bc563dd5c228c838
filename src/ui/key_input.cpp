#include "ui/key_input.h"

namespace quibe {

namespace {

// A character from 0x80 up is a signed byte, so its key has the high byte 0xFF.
KeyCode CharacterKey(std::uint8_t c) {
  return static_cast<KeyCode>(static_cast<std::int16_t>(static_cast<std::int8_t>(c)));
}

// The cursor and editing keys by their PC scan code; 0 for any other scan code.
KeyCode ScanCodeKey(std::uint8_t scanCode) {
  switch (scanCode) {
    case 0x47:
      return KeyHome;
    case 0x48:
      return KeyUp;
    case 0x4B:
      return KeyLeft;
    case 0x4D:
      return KeyRight;
    case 0x4F:
      return KeyEnd;
    case 0x50:
      return KeyDown;
    case 0x52:
      return KeyInsert;
    case 0x53:
      return KeyDelete;
    default:
      return 0;
  }
}

// The key of an escape sequence by its third character; 0 when the sequence is unknown.
KeyCode SequenceKey(std::uint8_t last) {
  switch (last) {
    case 'A':
      return KeyUp;
    case 'B':
      return KeyDown;
    case 'C':
      return KeyRight;
    case 'D':
      return KeyLeft;
    case 'H':
      return KeyHome;
    case 'K':
      return KeyEnd;
    case 'R':
      return KeyInsert;
    case 'S':
      return KeyDelete;
    default:
      return 0;
  }
}

bool IsCursorKey(std::uint16_t key) {
  KeyCode cursorKey = ScanCodeKey(static_cast<std::uint8_t>(key >> 8));
  return cursorKey != 0 && cursorKey == key;
}

// The next character of an escape sequence, or 0 when none comes within the wait.
std::uint8_t WaitForFollower(UiContext& context) {
  StartTimer(context.timer, context.host);
  while (Elapsed(context.timer, context.host) < EscapeWaitTicks) {
    std::uint8_t c = context.host.GetCharacter();  // waits up to a tick itself
    if (c != 0) return c;
  }
  return 0;
}

// Escape has been read: the terminal may be sending Escape, "[" and a letter. Anything that
// is not one of the known sequences reaches the reader as its separate characters.
void DecodeEscape(UiContext& context) {
  KeyQueue& keys = context.keys;
  std::uint8_t second = WaitForFollower(context);
  if (second == 0) {
    PushKey(keys, KeyEscape);
    return;
  }
  if (second != '[') {
    PushKey(keys, KeyEscape);
    PushKey(keys, CharacterKey(second));
    return;
  }
  std::uint8_t third = WaitForFollower(context);
  KeyCode key = third != 0 ? SequenceKey(third) : 0;
  if (key != 0) {
    PushKey(keys, key);
    return;
  }
  PushKey(keys, KeyEscape);
  PushKey(keys, CharacterKey('['));
  if (third != 0) PushKey(keys, CharacterKey(third));
}

void DecodeCharacter(UiContext& context, std::uint8_t c) {
  if (!context.host.LastCharacterOrdinary()) {
    KeyCode key = ScanCodeKey(c);
    PushKey(context.keys, key != 0 ? key : CharacterKey(c));  // other scan codes as they are
  } else if (c == KeyEscape) {
    DecodeEscape(context);
  } else {
    PushKey(context.keys, CharacterKey(c));
  }
}

}  // namespace

void InstallKeyHook(UiContext& context) {
  ClearKeys(context.keys);
  context.host.InstallHandler(HandlerKindKey, KeyHook, &context);
}

void RemoveKeyHook(UiContext& context) {
  context.host.RemoveHandler(HandlerKindKey, KeyHook, &context);
}

std::int16_t KeyHook(void* context, std::uint16_t key) {
  if (!IsCursorKey(key)) return 0;
  PushKey(static_cast<UiContext*>(context)->keys, key);
  return 1;
}

KeyCode GetKey(UiContext& context) {
  // No time limit: the host's read waits up to a tick when nothing is there, and the hook may
  // fill the queue meanwhile.
  while (KeysEmpty(context.keys)) {
    std::uint8_t c = context.host.GetCharacter();
    if (c != 0) DecodeCharacter(context, c);
  }
  return PopKey(context.keys);
}

}  // namespace quibe
