// The test record writer and the tool share one encoder: these pin its bytes to the
// host's record layouts, offset by offset.
#include <gtest/gtest.h>

#include <string>

#include "board/record_codec.h"

namespace quibe::board {
namespace {

// Taking int values lets callers write bytes above 0x7F without a narrowing error, and zero bytes
// are kept because they are appended one at a time.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(RecordWriterTest, GroupRecordLayout) {
  const std::string record = EncodeGroup({.name = "Games",
                                          .level = 0x1234,
                                          .requiredFlags = 0xA1B2C3D4,
                                          .forbiddenFlags = 0x01020304});
  // Starting from zeros also pins the padding after the name and the bytes that no field covers.
  // Numbers are stored low byte first, so 0x1234 becomes 34 12.
  std::string expected(100, '\0');
  expected.replace(0x00, 5, "Games");
  expected.replace(0x50, 2, Bytes({0x34, 0x12}));
  expected.replace(0x52, 4, Bytes({0xD4, 0xC3, 0xB2, 0xA1}));
  expected.replace(0x56, 4, Bytes({0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(record, expected);
}

TEST(RecordWriterTest, AreaRecordLayout) {
  // Each one-byte field has its own value, so two swapped fields cannot cancel out. The forbidden
  // flags stand at 0x103, well apart from the required flags at 0x0F2.
  const std::string record = EncodeArea({.name = "Uploads",
                                         .level = 0x0201,
                                         .requiredFlags = 0x0A0B0C0D,
                                         .forbiddenFlags = 0x11223344,
                                         .cdRom = 0xC1,
                                         .markN = 0xC2,
                                         .markF = 0xC3,
                                         .allGroups = 0xC4,
                                         .groups = {5, 6, 7, 8}});
  std::string expected(266, '\0');
  expected.replace(0x000, 7, "Uploads");
  expected.replace(0x0F0, 2, Bytes({0x01, 0x02}));
  expected.replace(0x0F2, 4, Bytes({0x0D, 0x0C, 0x0B, 0x0A}));
  expected[0x0F6] = '\xC1';
  expected[0x0FB] = '\xC2';
  expected[0x0FC] = '\xC3';
  expected.replace(0x0FD, 4, Bytes({5, 6, 7, 8}));
  expected[0x101] = '\xC4';
  expected.replace(0x103, 4, Bytes({0x44, 0x33, 0x22, 0x11}));  // the odd offset
  EXPECT_EQ(record, expected);
}

TEST(RecordWriterTest, NamesAreCutToTheirField) {
  // The name may fill its field of 80 bytes with no zero after it. The zero expected at index 80
  // is the low byte of the level, which is 0 here; for areas the same holds at index 240.
  EXPECT_EQ(EncodeGroup({.name = std::string(80, 'g')}).substr(0, 81), std::string(80, 'g') + '\0');
  EXPECT_EQ(EncodeGroup({.name = std::string(90, 'g')}).size(), 100u);
  EXPECT_EQ(EncodeArea({.name = std::string(300, 'a')}).substr(0, 241),
            std::string(240, 'a') + '\0');
}

TEST(RecordWriterTest, FilesDecodeBackWithTheirTail) {
  const std::vector<AreaFields> areas = {
      {.name = "One", .forbiddenFlags = 0x80000001, .markF = 1, .groups = {3}}, {}};
  // The starting value 99 shows that the decoder sets tail itself. The three bytes of "abc" are
  // too few for a record of 266, so they are counted as the tail.
  std::size_t tail = 99;
  const auto decoded = DecodeAreaFile(AreaFileBytes(areas) + "abc", tail);
  EXPECT_EQ(tail, 3u);
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0].name, "One");
  EXPECT_EQ(decoded[0].forbiddenFlags, 0x80000001u);
  EXPECT_EQ(decoded[0].markF, 1);
  EXPECT_EQ(decoded[0].groups[0], 3);
  EXPECT_EQ(decoded[1].name, "");
  EXPECT_EQ(GroupFileBytes({{}, {.name = "x"}}).size(), 200u);

  // A name that fills its field is read up to the field's end only.
  const auto full = DecodeGroupFile(GroupFileBytes({{.name = std::string(80, 'n')}}), tail);
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].name, std::string(80, 'n'));
  EXPECT_EQ(tail, 0u);
}

}  // namespace
}  // namespace quibe::board
