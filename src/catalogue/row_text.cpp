#include "catalogue/row_text.h"

#include <algorithm>
#include <cstring>

namespace quibe {

namespace {

constexpr std::size_t ShownNameLength = 64;  // name and fill dots share these columns
constexpr char Dot = '\xfa';                 // the middle dot of code page 437
constexpr std::uint16_t FirstFiveDigitNumber = 10000;

// A control byte in a name would move the cursor or switch the colour when the row is
// written, so it is shown as "?".
char Shown(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ? '?' : c;
}

// Places bytes into a row text and never past its last byte but one, which stays for the
// terminator; the row's layout needs at most 88 bytes.
struct RowWriter {
  char (&text)[RowTextSize];
  std::size_t used = 0;

  void Put(char c) {
    if (used < RowTextSize - 1) text[used++] = c;
  }
  void Put(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(bytes[i]);
  }
  void Color(std::int16_t code) { Put(static_cast<char>(code & 0xFF)); }
  // The name's characters, a control byte shown as "?" (see Shown).
  void PutName(const char* name, std::size_t length) {
    length = std::min(length, RowTextSize - 1 - used);
    for (std::size_t i = 0; i < length; ++i) text[used + i] = Shown(name[i]);
    used += length;
  }
  void Fill(char c, std::size_t count) {
    count = std::min(count, RowTextSize - 1 - used);
    std::memset(text + used, c, count);
    used += count;
  }
  void Finish() { text[used] = '\0'; }
};

}  // namespace

unsigned NumberFieldLength(std::uint16_t number) { return number >= FirstFiveDigitNumber ? 10 : 9; }

void FormatRow(char (&text)[RowTextSize], const char* name, std::size_t nameFieldSize,
               std::uint16_t number, std::uint16_t flags, const ColorSettings& colors) {
  // A longer name shows its first 64 characters and gets no fill dots.
  const std::size_t nameLength = ::strnlen(name, std::min(nameFieldSize, ShownNameLength));
  const bool fiveDigits = number >= FirstFiveDigitNumber;
  // The number right-aligned in four places (five for five digits), written by hand: rows
  // are made for every area at start-up, and a formatted print costs more than the rest.
  char digits[5];
  const std::size_t digitCount = fiveDigits ? 5 : 4;
  unsigned rest = number;
  for (std::size_t i = digitCount; i-- > 0;) {
    digits[i] = rest != 0 || i == digitCount - 1 ? static_cast<char>('0' + rest % 10) : ' ';
    rest /= 10;
  }

  RowWriter row{text};
  row.Color(colors.Bracket);
  row.Put('[');
  row.Color(colors.Digits);
  row.Put(digits, digitCount);
  row.Color(colors.Bracket);
  row.Put(']');
  row.Color(colors.LeadDot);
  // The fifth digit takes the place of a lead dot: the row keeps its 79 columns and the
  // name's colour byte stays at index 13.
  const char leadDots[] = {Dot, Dot, Dot};
  row.Put(leadDots, fiveDigits ? 2 : 3);

  row.Color(colors.NameText);
  row.PutName(name, nameLength);
  row.Color(colors.FillDot);
  row.Fill(Dot, ShownNameLength - nameLength);

  const bool markF = (flags & MarkF) != 0;
  row.Color(markF ? colors.FlagOne : colors.FillDot);
  row.Put(markF ? 'F' : Dot);

  if ((flags & MarkN) != 0) {
    row.Color(colors.FlagTwo);
    row.Put('N');
  } else if ((flags & GroupEntry) != 0) {
    row.Color(colors.FillDot);
    row.Put(Dot);
  } else {
    row.Color(colors.FlagTwo);
    row.Put('T');
  }

  row.Put(Dot);
  row.Color(colors.FlagThree);
  row.Put((flags & CdRom) != 0 ? "CDR" : "HDD", 3);
  row.Finish();
}

void FormatRow(char (&text)[RowTextSize], const char* name, std::uint16_t number,
               std::uint16_t flags, const ColorSettings& colors) {
  // No more than the shown part of a terminated name is ever looked at.
  FormatRow(text, name, ShownNameLength, number, flags, colors);
}

}  // namespace quibe
