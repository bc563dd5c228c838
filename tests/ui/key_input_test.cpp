/*
 * Runs GetKey against a scripted caller and a local key hook, and checks which key codes come out
 * and in what order. A script lines up characters, scan codes and empty polls on a ScriptedHost,
 * and GetKey reads them through a UiContext. The context also holds the key queue, which the hook
 * and undecoded sequences fill and which is emptied before the host is read again. After an
 * Escape, GetKey waits for the rest of a sequence through eight empty polls; the ninth ends the
 * wait. Reading past the end of a script throws CallerGone, so a read too many makes a test fail.
 */
#include "ui/key_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/caller_gone.h"
#include "tests/host/scripted_host.h"

namespace quibe::testing {
namespace {

class KeyInputTest : public ::testing::Test {
 protected:
  std::vector<KeyCode> Read(std::size_t count) {
    std::vector<KeyCode> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(GetKey(context));
    return keys;
  }

  ScriptedHost host;
  // The context refers to the host, so it is declared after it and destroyed before it.
  UiContext context{host};
};

struct DecoderCase {
  const char* what;
  std::function<void(ScriptedHost&)> script;
  std::vector<KeyCode> keys;
};

// The wait starts again with each character: two gaps of 8 ticks still give KeyUp, while a single
// gap of 9 breaks the sequence into its characters. Bytes from 0x80 up are sign-extended to 16
// bits, so 0xE9 becomes 0xFFE9 and scan code 0x85 becomes 0xFF85.
const DecoderCase DecoderCases[] = {
    {"lone Escape after 9 ticks", [](ScriptedHost& h) { h.Type("\x1b").Idle(9); }, {0x001B}},
    {"Escape [ A", [](ScriptedHost& h) { h.Type("\x1b[A"); }, {KeyUp}},
    {"every known sequence",
     [](ScriptedHost& h) { h.Type("\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[K\x1b[R\x1b[S"); },
     {KeyUp, KeyDown, KeyRight, KeyLeft, KeyHome, KeyEnd, KeyInsert, KeyDelete}},
    {"Escape [ Z", [](ScriptedHost& h) { h.Type("\x1b[Z"); }, {0x001B, 0x005B, 0x005A}},
    {"Escape x", [](ScriptedHost& h) { h.Type("\x1bx"); }, {0x001B, 0x0078}},
    {"Escape [ with nothing after",
     [](ScriptedHost& h) { h.Type("\x1b[").Idle(9); },
     {0x001B, 0x005B}},
    {"second character within 8 ticks",
     [](ScriptedHost& h) { h.Type("\x1b").Idle(8).Type("[A"); },
     {KeyUp}},
    {"second character after 9 ticks",
     [](ScriptedHost& h) { h.Type("\x1b").Idle(9).Type("[A"); },
     {0x001B, 0x005B, 0x0041}},
    {"third character within a fresh 8 ticks",
     [](ScriptedHost& h) { h.Type("\x1b").Idle(8).Type("[").Idle(8).Type("A"); },
     {KeyUp}},
    {"third character after 9 ticks",
     [](ScriptedHost& h) { h.Type("\x1b[").Idle(9).Type("A"); },
     {0x001B, 0x005B, 0x0041}},
    {"numeric parameter ends the sequence",
     [](ScriptedHost& h) { h.Type("\x1b[1~"); },
     {0x001B, 0x005B, 0x0031, 0x007E}},
    {"Escape then a high character", [](ScriptedHost& h) { h.Type("\x1b\xe9"); }, {0x001B, 0xFFE9}},
    {"scan code 0x48", [](ScriptedHost& h) { h.Extended(0x48); }, {KeyUp}},
    {"every known scan code",
     [](ScriptedHost& h) {
       for (std::uint8_t code : {0x47, 0x48, 0x4B, 0x4D, 0x4F, 0x50, 0x52, 0x53}) h.Extended(code);
     },
     {KeyHome, KeyUp, KeyLeft, KeyRight, KeyEnd, KeyDown, KeyInsert, KeyDelete}},
    {"scan code 0x49 as it is", [](ScriptedHost& h) { h.Extended(0x49); }, {0x0049}},
    {"high scan code as a signed byte", [](ScriptedHost& h) { h.Extended(0x85); }, {0xFF85}},
    // A scan code of 0x1B is no Escape: it is delivered at once, without the wait.
    {"scan code 0x1B without the wait", [](ScriptedHost& h) { h.Extended(0x1B); }, {0x001B}},
    {"character 0xE9", [](ScriptedHost& h) { h.Type("\xe9"); }, {0xFFE9}},
    {"waits through empty reads", [](ScriptedHost& h) { h.Idle(40).Type("a"); }, {0x0061}},
};

TEST(KeyDecoder, DecodesCharactersIntoKeys) {
  for (const DecoderCase& c : DecoderCases) {
    SCOPED_TRACE(c.what);
    // A new host and context for each case keep unread input and queued keys from reaching the
    // next one.
    ScriptedHost host;
    UiContext context{host};
    c.script(host);
    std::vector<KeyCode> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) keys.push_back(GetKey(context));
    EXPECT_EQ(keys, c.keys);
    EXPECT_TRUE(host.ScriptDone());  // every scripted read was needed
  }
}

TEST_F(KeyInputTest, LoneEscapeIsStillAwaitedAfterEightTicks) {
  host.Type("\x1b").Idle(8);
  // The decoder reads on at the ninth poll, where the script has run out: the caller is gone.
  EXPECT_THROW(GetKey(context), CallerGone);
}

TEST_F(KeyInputTest, EscapeIsDeliveredWithoutReadingPastTheWait) {
  host.Type("\x1b").Idle(9).Type("x");
  EXPECT_EQ(GetKey(context), KeyEscape);
  EXPECT_FALSE(host.ScriptDone());  // the x waits for the next read
  EXPECT_EQ(GetKey(context), 0x0078);
}

TEST_F(KeyInputTest, HookTakesCursorKeysAndRefusesOthers) {
  InstallKeyHook(context);
  ASSERT_TRUE(host.HandlerInstalled());
  // The hook runs while GetKey polls. It queues KeyLeft and answers 1; it answers 0 to 0x3B00 and
  // queues nothing, so the second key read is the typed a.
  host.Local(KeyLeft).Local(0x3B00).Type("a");
  EXPECT_EQ(Read(2), (std::vector<KeyCode>{KeyLeft, 0x0061}));
  EXPECT_EQ(host.localResults, (std::vector<std::int16_t>{1, 0}));

  for (KeyCode key : {KeyHome, KeyUp, KeyLeft, KeyRight, KeyEnd, KeyDown, KeyInsert, KeyDelete}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(KeyHook(&context, key), 1);
    // The script is used up by now, so the key can only come from the queue.
    EXPECT_EQ(GetKey(context), key);
  }
  // The letter H has the low byte of KeyHome's scan code, and 0x4801 has its high byte.
  for (std::uint16_t key : {0x0048, 0x4801, 0x4900, 0x0000}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(KeyHook(&context, key), 0);
  }
  EXPECT_TRUE(KeysEmpty(context.keys));

  RemoveKeyHook(context);
  EXPECT_FALSE(host.HandlerInstalled());
}

TEST_F(KeyInputTest, InstallEmptiesTheQueue) {
  // If this key survived the install, it would be delivered before the z.
  PushKey(context.keys, KeyUp);
  InstallKeyHook(context);
  host.Type("z");
  EXPECT_EQ(GetKey(context), 0x007A);
  RemoveKeyHook(context);
}

TEST_F(KeyInputTest, HookedKeyDuringEscapeWaitComesFirst) {
  InstallKeyHook(context);
  // The poll that brings the local key counts towards the wait: with the eight idle ones it makes
  // nine, so the Escape is delivered without the script running out.
  host.Type("\x1b").Local(KeyDown).Idle(8);
  EXPECT_EQ(Read(2), (std::vector<KeyCode>{KeyDown, KeyEscape}));
  RemoveKeyHook(context);
}

// The queue holds 15 keys. The sixteenth push drops the first KeyHome, so the expected keys start
// at the second one pushed.
TEST_F(KeyInputTest, FullQueueLosesItsOldestKey) {
  const KeyCode codes[] = {KeyHome, KeyUp,   KeyLeft,   KeyRight,
                           KeyEnd,  KeyDown, KeyInsert, KeyDelete};
  std::vector<KeyCode> pushed;
  for (int i = 0; i < 16; ++i) {
    pushed.push_back(codes[i % 8]);
    KeyHook(&context, pushed.back());
  }
  EXPECT_EQ(Read(15), std::vector<KeyCode>(pushed.begin() + 1, pushed.end()));
  host.Type("z");  // the queue is empty now: the next key comes from the caller
  EXPECT_EQ(GetKey(context), 0x007A);
}

TEST_F(KeyInputTest, UndecodedSequenceStaysQueuedBetweenReads) {
  // The Z shows that this is no known sequence. By then all three characters have been read, so
  // Escape is returned and the other two are queued.
  host.Type("\x1b[Zq");
  EXPECT_EQ(GetKey(context), KeyEscape);
  EXPECT_FALSE(host.ScriptDone());  // "q" not yet read: "[" and "Z" come from the queue
  EXPECT_EQ(Read(3), (std::vector<KeyCode>{0x005B, 0x005A, 0x0071}));
}

}  // namespace
}  // namespace quibe::testing
