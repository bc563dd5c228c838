/*
 * Turns a 32-bit flag word into characters and back. Both directions number the bits alike, 0 to
 * 25 as A to Z and 26 to 31 as 1 to 6, so text written by one reads back as the same word in the
 * other.
 */
#include "board/access_letters.h"

namespace quibe::board {

namespace {

constexpr int LetterCount = 26;
constexpr int FlagCount = 32;

char LetterOf(int bit) {
  return bit < LetterCount ? static_cast<char>('A' + bit)
                           : static_cast<char>('1' + bit - LetterCount);
}

// The bit a character names, or -1.
int BitOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '1' && c <= '6') return LetterCount + (c - '1');
  return -1;
}

}  // namespace

std::string FlagLetters(std::uint32_t flags) {
  std::string letters;
  for (int bit = 0; bit < FlagCount; ++bit) {
    if ((flags >> bit & 1U) != 0) letters += LetterOf(bit);
  }
  return letters.empty() ? "-" : letters;
}

bool ParseFlagLetters(std::string_view text, std::uint32_t& flags, char& bad) {
  // Cleared first, so after a failure flags holds just the bits read before the bad character.
  flags = 0;
  if (text == "-") return true;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    const int bit = BitOf(c);
    if (bit < 0) {
      bad = c;
      return false;
    }
    flags |= std::uint32_t{1} << bit;
  }
  return true;
}

}  // namespace quibe::board
