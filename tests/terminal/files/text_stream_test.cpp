// The DOS text mode the module's settings are read in, a block at a time.
#include "terminal/files/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::TempDir;
using testing::WriteBytes;

// Returns what a reader of the stream sees, joined into one string. The descriptor goes straight
// to OpenTextStream, and only the stream is closed here. A null callback means there is nothing to
// ask about interruption.
std::string ReadThrough(const std::string& path, bool (*interrupted)() = nullptr) {
  std::FILE* stream = OpenTextStream(open(path.c_str(), O_RDONLY | O_CLOEXEC), interrupted);
  EXPECT_NE(stream, nullptr);
  // EXPECT_NE records the failure but lets the function go on, so this return keeps fgets away
  // from a null stream.
  if (stream == nullptr) return "";
  std::string text;
  // Longer lines arrive in pieces of up to 299 bytes and are joined again. Appending stops at a
  // NUL, so the cases must hold none.
  char line[300];
  while (std::fgets(line, sizeof line, stream) != nullptr) text += line;
  std::fclose(stream);
  return text;
}

TEST(TextStream, CrLfIsLfAndCtrlZEndsTheFileWhereverTheBlocksFall) {
  TempDir dir;
  const std::string path = dir.path + "/QUIBE.INI";
  // 65536 is the block: a CR LF, a lone CR and a Ctrl-Z each land on its edge.
  const struct {
    const char* what;
    // 65535 letters put the CR at offset 65535, the last byte of the first block, and its LF at
    // the start of the second. The CR therefore cannot be judged until more is read.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"CR LF split by the block's end", std::string(65535, 'a') + "\r\nData=x\r\n",
       std::string(65535, 'a') + "\nData=x\n"},
      {"a lone CR at the block's end stays", std::string(65535, 'a') + "\rb",
       std::string(65535, 'a') + "\rb"},
      {"a CR at the very end stays", "Data=x\r", "Data=x\r"},
      {"Ctrl-Z ends the file",
       "Data=abc\r\n\x1a"
       "Data=after\r\n",
       "Data=abc\n"},
      {"Ctrl-Z right after a CR", "Data=abc\r\x1a", "Data=abc\r"},
      {"Ctrl-Z past the first block",
       std::string(70000, 'b') + "\x1a"
                                 "c",
       std::string(70000, 'b')},
      {"an empty file", "", ""},
  };
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadThrough(path), c.text) << c.what;
  }
}

TEST(TextStream, AnInterruptedReadEndsBeforeTheNextBlock) {
  TempDir dir;
  const std::string path = dir.path + "/QUIBE.INI";
  WriteBytes(path, std::string(1 << 20, 'x'));
  // True from the first question on gives no text, so the callback is asked before the first block
  // too. With false, all 16 blocks of 65536 bytes come through.
  EXPECT_EQ(ReadThrough(path, [] { return true; }), "");
  EXPECT_EQ(ReadThrough(path, [] { return false; }).size(), std::size_t{1} << 20);
}

}  // namespace

}  // namespace quibe::terminal
