/*
 * Translates a Synchronet access requirement into a level and two flag masks. Read steps over
 * blanks and "&", then lets Requirement consume one term at a time; Level and Flag fold it into
 * access_, so terms standing side by side are joined by AND. Words and their "$" short forms are
 * brought to the same names before they are acted on. One term that cannot be expressed rejects
 * the whole string, with the reason left in why_.
 */
#include "board/synchronet_access.h"

#include <charconv>

#include "common/ascii_text.h"

namespace quibe::board {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Holds a view of the caller's text and running state that is not reset, so a reader serves one
// Read while that text lives.
class ArsReader {
 public:
  explicit ArsReader(std::string_view ars) : ars_(ars) {}

  // "50 AND FLAG C" gives level 50 and required flag 4. "50 OR FLAG C" fails at OR, and the 50
  // already read is wiped with the rest. An empty string stays mapped with level 0.
  MappedAccess Read() {
    while (true) {
      SkipBlanks();
      if (AtEnd()) return access_;
      if (!Requirement()) {
        access_.mapped = false;
        access_.level = 0;
        access_.requiredFlags = access_.forbiddenFlags = 0;
        access_.why = "the access requirement '" + std::string(ars_) + "' " + why_;
        return access_;
      }
    }
  }

 private:
  bool AtEnd() const { return at_ >= ars_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && (ars_[at_] == ' ' || ars_[at_] == '\t' || ars_[at_] == '&')) ++at_;
  }
  bool Refuse(std::string why) {
    why_ = std::move(why);
    return false;
  }
  // The letters from here, upper-cased; the place moves past them.
  std::string Word() {
    std::string word;
    while (!AtEnd() && IsLetter(ars_[at_])) word += common::UpperAscii(ars_[at_++]);
    return word;
  }

  // Needs at_ inside the string, which Read has checked. Each path that returns true has moved at_
  // forward, so Read's loop ends.
  bool Requirement() {
    bool negated = false;
    if (ars_[at_] == '!') {
      negated = true;
      ++at_;
      SkipBlanks();
    }
    std::string word;
    if (!AtEnd() && ars_[at_] == '$') {
      ++at_;
      // Takes one letter only, as the argument may follow directly: in "$FA" the F is the keyword
      // and the A is left for Flag.
      word = AtEnd() ? "" : std::string(1, common::UpperAscii(ars_[at_++]));
      if (word == "L") word = "LEVEL";
      if (word == "F") word = "FLAG";
    } else if (!AtEnd() && IsLetter(ars_[at_])) {
      word = Word();
    }
    if (word == "AND" && !negated) return true;
    // "!NOT" misses this branch and is refused further down, so a double negation is not resolved.
    if (word == "NOT" && !negated) {
      SkipBlanks();
      if (AtEnd()) return Refuse("ends in NOT");
      return Negated();
    }
    if (word.empty() && !AtEnd() && IsDigit(ars_[at_])) word = "LEVEL";  // a bare level
    if (word == "LEVEL") return negated ? Refuse("negates a level") : Level();
    if (word == "FLAG" || word == "FLAG1") return Flag(negated);
    if (word.empty()) {
      // A lone "!" gets here with nothing left to read, so a blank stands in for the missing
      // character.
      return Refuse("holds '" + std::string(1, AtEnd() ? ' ' : ars_[at_]) +
                    "', which maps to nothing here");
    }
    return Refuse("holds " + word + ", which maps to nothing here");
  }

  // After NOT: only a flag can be forbidden.
  bool Negated() {
    std::string word;
    if (ars_[at_] == '$') {
      ++at_;
      word = !AtEnd() && common::UpperAscii(ars_[at_]) == 'F' ? "FLAG" : "";
      if (!AtEnd()) ++at_;
    } else {
      word = Word();
    }
    if (word == "FLAG" || word == "FLAG1") return Flag(true);
    return Refuse("negates something other than a flag");
  }

  bool Level() {
    // "&" must not be skipped here: it separates terms, so "LEVEL & 50" is refused, not read as
    // level 50.
    SkipOnlyBlanks();
    if (!AtEnd() && (ars_[at_] == '=')) return Refuse("compares a level with '='");
    const std::size_t start = at_;
    while (!AtEnd() && IsDigit(ars_[at_])) ++at_;
    int level = 0;
    const auto [end, status] = std::from_chars(ars_.data() + start, ars_.data() + at_, level);
    // Catches a missing number, one too large for int, and one such as 256. A sign is not a digit,
    // so "-5" counts as missing.
    if (start == at_ || status != std::errc() || level > 255) {
      return Refuse("has a level that is no number from 0 to 255");
    }
    // "50 AND 60" ends at 60, and "60 AND 50" does too.
    if (static_cast<std::uint16_t>(level) > access_.level) {
      access_.level = static_cast<std::uint16_t>(level);
    }
    return true;
  }

  bool Flag(bool forbidden) {
    SkipOnlyBlanks();
    // The set number is optional: "FLAG A", "FLAG 1A" and "FLAG 1 A" mean the same, while "FLAG
    // 2A" is refused.
    if (!AtEnd() && IsDigit(ars_[at_])) {
      if (ars_[at_] != '1')
        return Refuse("names flag set " + std::string(1, ars_[at_]) +
                      ", and only the first maps to the board's flags");
      ++at_;
      SkipOnlyBlanks();
    }
    if (AtEnd() || !IsLetter(ars_[at_])) return Refuse("has FLAG without a letter");
    const char letter = common::UpperAscii(ars_[at_++]);
    // "FLAG AB" is refused here; otherwise B would be taken for the start of the next term.
    if (!AtEnd() && IsLetter(ars_[at_])) return Refuse("has a flag of more than one letter");
    const std::uint32_t bit = 1u << (letter - 'A');
    (forbidden ? access_.forbiddenFlags : access_.requiredFlags) |= bit;
    // No caller can both have and lack a flag; testing after each one catches the clash in either
    // order.
    if ((access_.forbiddenFlags & access_.requiredFlags) != 0) {
      return Refuse("both requires and forbids flag " + std::string(1, letter));
    }
    return true;
  }

  void SkipOnlyBlanks() {
    while (!AtEnd() && (ars_[at_] == ' ' || ars_[at_] == '\t')) ++at_;
  }

  std::string_view ars_;
  std::size_t at_ = 0;
  MappedAccess access_;
  std::string why_;
};

}  // namespace

MappedAccess MapSynchronetArs(std::string_view ars) { return ArsReader(ars).Read(); }

}  // namespace quibe::board
