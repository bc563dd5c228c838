/*
 * Converts group and area records to and from their fixed-size byte form. Encoding starts from a
 * record of zeros and writes each field at its offset from record_layout.h; decoding cuts a file
 * into whole records and reads the same offsets back. Numbers are moved byte by byte, so neither
 * the machine's byte order nor a field's alignment matters. Bytes outside the named fields are not
 * read, so decoding and encoding again turns them into zeros.
 */
#include "board/record_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/record_layout.h"

namespace quibe::board {

namespace {

// Replaces exactly as many bytes as it writes, so the record keeps its size and later offsets stay
// valid. A shorter name leaves the zeros behind it as its terminator.
void PutName(std::string& record, std::size_t at, std::size_t size, const std::string& name) {
  record.replace(at, std::min(name.size(), size), name, 0, std::min(name.size(), size));
}

// 0x1234 is stored as 34 12.
void Put16(std::string& record, std::size_t at, std::uint16_t value) {
  record[at] = static_cast<char>(value & 0xFF);
  record[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& record, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Goes through an unsigned type, because a plain char of 0xFF may be -1 and would set the high
// bits of the number it is combined into.
std::uint8_t Byte(std::string_view record, std::size_t at) {
  return static_cast<std::uint8_t>(record[at]);
}

std::uint16_t Get16(std::string_view record, std::size_t at) {
  return static_cast<std::uint16_t>(Byte(record, at) | Byte(record, at + 1) << 8);
}

std::uint32_t Get32(std::string_view record, std::size_t at) {
  std::uint32_t value = 0;
  // Widened before the shift: a byte of 0x80 or more shifted by 24 would not fit a signed int.
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(Byte(record, at + i)) << (8 * i);
  return value;
}

std::string GetName(std::string_view record, std::size_t at, std::size_t size) {
  // A name filling its field has no zero byte; find then returns npos, and the minimum falls back
  // to the field's size.
  std::string_view field = record.substr(at, size);
  return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

// Splits bytes into whole records, at most LastRecordNumber of them.
template <typename Fields, typename Decode>
std::vector<Fields> DecodeRecords(std::string_view bytes, std::size_t recordSize,
                                  std::size_t& tailBytes, Decode decode) {
  // 250 bytes of 100-byte records give a count of 2 and a tail of 50. Records past the limit count
  // as tail too: 32768 group records leave 100 bytes.
  const std::size_t count =
      std::min(bytes.size() / recordSize, static_cast<std::size_t>(LastRecordNumber));
  std::vector<Fields> records;
  records.reserve(count);
  // Each view passed on is exactly one record long, which keeps the decoders' unchecked offsets
  // within bounds.
  for (std::size_t i = 0; i < count; ++i)
    records.push_back(decode(bytes.substr(i * recordSize, recordSize)));
  tailBytes = bytes.size() - count * recordSize;
  return records;
}

}  // namespace

std::string EncodeGroup(const GroupFields& group) {
  using namespace group_layout;
  std::string record(RecordSize, '\0');
  PutName(record, NameAt, NameSize, group.name);
  Put16(record, LevelAt, group.level);
  Put32(record, RequiredFlagsAt, group.requiredFlags);
  Put32(record, ForbiddenFlagsAt, group.forbiddenFlags);
  return record;
}

std::string EncodeArea(const AreaFields& area) {
  using namespace area_layout;
  std::string record(RecordSize, '\0');
  PutName(record, NameAt, NameSize, area.name);
  Put16(record, LevelAt, area.level);
  Put32(record, RequiredFlagsAt, area.requiredFlags);
  record[CdRomAt] = static_cast<char>(area.cdRom);
  record[MarkNAt] = static_cast<char>(area.markN);
  record[MarkFAt] = static_cast<char>(area.markF);
  // The four slots fill 0xFD to 0x100. A fifth would land on the all-groups byte at 0x101.
  for (std::size_t i = 0; i < area.groups.size(); ++i)
    record[GroupsAt + i] = static_cast<char>(area.groups[i]);
  record[AllGroupsAt] = static_cast<char>(area.allGroups);
  Put32(record, ForbiddenFlagsAt, area.forbiddenFlags);
  return record;
}

// The order of the vector is the numbering: groups[0] becomes record 1, so reordering it breaks
// the areas that refer to groups by number.
std::string GroupFileBytes(const std::vector<GroupFields>& groups) {
  std::string bytes;
  for (const GroupFields& group : groups) bytes += EncodeGroup(group);
  return bytes;
}

std::string AreaFileBytes(const std::vector<AreaFields>& areas) {
  std::string bytes;
  for (const AreaFields& area : areas) bytes += EncodeArea(area);
  return bytes;
}

// The lambda must read each field that EncodeGroup writes, at the same offset and width; a field
// added to one side alone is lost on a round trip.
std::vector<GroupFields> DecodeGroupFile(std::string_view bytes, std::size_t& tailBytes) {
  using namespace group_layout;
  return DecodeRecords<GroupFields>(bytes, RecordSize, tailBytes, [](std::string_view record) {
    GroupFields group;
    group.name = GetName(record, NameAt, NameSize);
    group.level = Get16(record, LevelAt);
    group.requiredFlags = Get32(record, RequiredFlagsAt);
    group.forbiddenFlags = Get32(record, ForbiddenFlagsAt);
    return group;
  });
}

// Marks and group numbers are taken as raw bytes, so values other than 0 and 1 pass through
// unchanged.
std::vector<AreaFields> DecodeAreaFile(std::string_view bytes, std::size_t& tailBytes) {
  using namespace area_layout;
  return DecodeRecords<AreaFields>(bytes, RecordSize, tailBytes, [](std::string_view record) {
    AreaFields area;
    area.name = GetName(record, NameAt, NameSize);
    area.level = Get16(record, LevelAt);
    area.requiredFlags = Get32(record, RequiredFlagsAt);
    area.cdRom = Byte(record, CdRomAt);
    area.markN = Byte(record, MarkNAt);
    area.markF = Byte(record, MarkFAt);
    for (std::size_t i = 0; i < area.groups.size(); ++i)
      area.groups[i] = Byte(record, GroupsAt + i);
    area.allGroups = Byte(record, AllGroupsAt);
    area.forbiddenFlags = Get32(record, ForbiddenFlagsAt);
    return area;
  });
}

}  // namespace quibe::board
