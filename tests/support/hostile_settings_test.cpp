// Damaged and mistaken settings files: very long lines, a Data far longer than its field,
// zero bytes, a binary file, a path longer than a path may be. Every read gives a default or a
// value cut to its buffer, and none writes past it (the asan preset shows any overrun).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/module_main.h"
#include "driver/module_settings.h"
#include "support/settings_file.h"
#include "tests/host/scripted_host.h"

namespace quibe::testing {
namespace {

enum class ReadKind { String, Int, Bool };

struct HostileCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  ReadKind kind;
  std::size_t size;  // the String result's buffer, exactly this large on the heap
  std::int16_t status;
  std::string expected;  // the result, as text
};

const std::string Long(std::size_t count, char c) { return std::string(count, c); }

const HostileCase HostileCases[] = {
    {"a line of 300 characters, cut to the buffer", "[List]\nData=" + Long(295, 'x') + "\n", "List",
     "Data", ReadKind::String, 128, 0, Long(127, 'x')},
    {"a line of 300 characters, its first piece", "[List]\nData=" + Long(295, 'x') + "\n", "List",
     "Data", ReadKind::String, 255, 0, Long(249, 'x')},
    {"a buffer of one byte holds the empty text", "[List]\nData=abc\n", "List", "Data",
     ReadKind::String, 1, 0, ""},
    {"a remark of 100,000 characters before the key",
     "[Colors]\n; " + Long(100000, 'r') + "\nBracket=9\n", "Colors", "Bracket", ReadKind::Int, 0, 0,
     "9"},
    {"a value of 100,000 digits saturates", "[Colors]\nBracket=" + Long(100000, '7') + "\n",
     "Colors", "Bracket", ReadKind::Int, 0, 0, "32767"},
    {"the key after a value of 100,000 digits",
     "[Colors]\nBracket=" + Long(100000, '7') + "\nDigits=5\n", "Colors", "Digits", ReadKind::Int,
     0, 0, "5"},
    {"a section head of 100,000 characters", "[" + Long(100000, 'S') + "]\nKey=1\n[S]\nKey=2\n",
     "S", "Key", ReadKind::Int, 0, 0, "2"},
    {"a value of 100,000 characters as text", "[Send]\nData=" + Long(100000, 'd') + "\n", "Send",
     "Data", ReadKind::String, 128, 0, Long(127, 'd')},
    {"a value of 100,000 characters as a boolean", "[Send]\nNoParam=" + Long(100000, 'T') + "\n",
     "Send", "NoParam", ReadKind::Bool, 0, -1, "0"},
    {"a zero byte inside a key name hides the line", std::string("[Colors]\nBra\0cket=1\n", 20),
     "Colors", "Bracket", ReadKind::Int, 0, -1, "99"},
    {"a zero byte right after the equals sign is the empty value",
     std::string("[Colors]\nBracket=\0 5\n", 21), "Colors", "Bracket", ReadKind::Int, 0, 0, "0"},
    {"a zero byte ends the value", std::string("[List]\nData=ab\0cd\n", 18), "List", "Data",
     ReadKind::String, 128, 0, "ab"},
    {"a zero byte inside a section head", std::string("[Col\0ors]\nBracket=1\n", 20), "Colors",
     "Bracket", ReadKind::Int, 0, -1, "99"},
};

TEST(HostileSettingsTest, ReadsGiveDefaultsOrCutValues) {
  for (const HostileCase& c : HostileCases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    const std::string path = host.PathOf("QUIBE.INI");
    WriteBytes(path, c.file);
    SettingsFile settings{};
    std::string result;
    std::int16_t status = 0;
    switch (c.kind) {
      case ReadKind::String: {
        std::vector<char> buffer(c.size);  // a write past its end is an ASan report
        status = ReadString(host, settings, path.c_str(), c.section, c.key, buffer.data(),
                            buffer.size(), "default");
        ASSERT_LT(::strnlen(buffer.data(), buffer.size()), buffer.size());
        result = buffer.data();
        break;
      }
      case ReadKind::Int: {
        std::int16_t value = 0;
        status = ReadInt(host, settings, path.c_str(), c.section, c.key, value, 99);
        result = std::to_string(value);
        break;
      }
      case ReadKind::Bool: {
        std::uint8_t value = 1;
        status = ReadBool(host, settings, path.c_str(), c.section, c.key, value, 0);
        result = std::to_string(value);
        break;
      }
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(result, c.expected);
  }
}

// The module's 25 reads into its fixed records.
class HostileReadSettingsTest : public ::testing::Test {
 protected:
  void Read(const std::string& file) {
    WriteBytes(path, file);
    ReadSettings(host, settings, path.c_str(), actions, colors);
  }

  void ExpectDefaults() const {
    const ActionSettings defaults;
    const MenuAction* read[] = {&actions.KeywordAction, &actions.FilenameAction,
                                &actions.ListAction,    &actions.SendAction,
                                &actions.ReceiveAction, &actions.EditTagsAction};
    const MenuAction* expected[] = {&defaults.KeywordAction, &defaults.FilenameAction,
                                    &defaults.ListAction,    &defaults.SendAction,
                                    &defaults.ReceiveAction, &defaults.EditTagsAction};
    for (std::size_t i = 0; i < std::size(read); ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(read[i]->Data, expected[i]->Data);
      EXPECT_EQ(read[i]->NoParam, expected[i]->NoParam);
      EXPECT_EQ(read[i]->Function, expected[i]->Function);
    }
    const ColorSettings defaultColors;
    EXPECT_EQ(std::memcmp(&colors, &defaultColors, sizeof colors), 0);
  }

  ScriptedHost host;
  std::string path = host.PathOf("QUIBE.INI");
  SettingsFile settings{};
  ActionSettings actions;
  ColorSettings colors;
};

TEST_F(HostileReadSettingsTest, ABinaryFileGivesEveryDefault) {
  // Random bytes, then the same with a line end every so often, as in a program file.
  std::mt19937 random(20240501);
  std::string bytes(65536, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  for (const bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "with line ends" : "raw");
    std::string file = bytes;
    if (lines) {
      for (std::size_t i = 0; i < file.size(); i += 1 + random() % 300) file[i] = '\n';
    }
    Read(file);
    ExpectDefaults();
  }
}

TEST_F(HostileReadSettingsTest, ADataOf1000CharactersIsCutTo127) {
  Read("[Send]\nData=" + Long(1000, 'd') + "\nFunction=50\n[Colors]\nDigits=" + Long(1000, '1') +
       "\n");
  EXPECT_EQ(std::string(actions.SendAction.Data), Long(127, 'd'));
  EXPECT_EQ(actions.SendAction.Function, 50);  // the lines after the long one still count
  EXPECT_EQ(colors.Digits, 32767);
}

// A whole run over a board of one group and one area.
class HostileSettingsRunTest : public ::testing::Test {
 protected:
  HostileSettingsRunTest() {
    std::string group(100, '\0');
    group.replace(0, 5, "Games");
    WriteBytes(host.PathOf("FGROUPS.PB"), group);
    std::string area(266, '\0');
    area.replace(0, 6, "Arcade");
    area[0x101] = 1;  // in every group
    WriteBytes(host.PathOf("FILECFG.PRO"), area);
  }

  std::int16_t Run(const std::string& modulePath, std::vector<std::string> words = {}) {
    words.insert(words.begin(), modulePath);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ModuleMain(context, static_cast<int>(argv.size()), argv.data());
  }

  std::string DefaultModulePath() const { return host.dir.path + "\\QUIBE.PEX"; }

  ScriptedHost host;
  ModuleContext context{host};
};

TEST_F(HostileSettingsRunTest, AFormatLikeDataOf1000CharactersReachesTheHostCutAndUnformatted) {
  std::string data;
  while (data.size() < 1000) data += "%s%n%999d";
  WriteBytes(host.PathOf("QUIBE.INI"), "[List]\nData=" + data + "\n");
  host.Type("\r\r");  // the group, then Enter on its area
  host.Type("\x1b").Idle(9);
  EXPECT_EQ(Run(DefaultModulePath()), 0);
  ASSERT_EQ(host.menuCalls.size(), 1u);
  EXPECT_EQ(host.menuCalls[0].data, data.substr(0, 127) + " 1");
}

TEST_F(HostileSettingsRunTest, ASettingsPathOf200CharactersIsNotReadCut) {
  // The settings path holds 79 characters. A longer one is not cut: its first 79 characters
  // name some other file, here one that would change the brackets' colour.
  std::string prefix = host.dir.path + "/";
  prefix += Long(79 - prefix.size(), 'p');
  ASSERT_EQ(prefix.size(), 79u);
  WriteBytes(prefix, "[Colors]\nBracket=9\n");
  const std::string longPath = prefix + Long(200 - prefix.size(), 'q');
  WriteBytes(host.PathOf("QUIBE.INI"), "[Colors]\nBracket=8\n");  // not the file named either
  host.Type("\x1b").Idle(9);
  EXPECT_EQ(Run(DefaultModulePath(), {"-f" + longPath}), 0);
  EXPECT_EQ(context.colors.Bracket, ColorSettings{}.Bracket);
}

TEST_F(HostileSettingsRunTest, AModulePathOf200CharactersGivesTheDefaults) {
  const std::string modulePath = host.dir.path + "\\" + Long(200, 'm') + ".PEX";
  host.Type("\x1b").Idle(9);
  EXPECT_EQ(Run(modulePath), 0);
  EXPECT_LT(::strnlen(context.settingsPath, sizeof context.settingsPath),
            sizeof context.settingsPath);
  EXPECT_LT(::strnlen(context.helpPath, sizeof context.helpPath), sizeof context.helpPath);
  const ColorSettings defaults;
  EXPECT_EQ(std::memcmp(&context.colors, &defaults, sizeof defaults), 0);
  EXPECT_FALSE(host.HandlerInstalled());
}

}  // namespace
}  // namespace quibe::testing
