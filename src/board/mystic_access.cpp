/*
 * Translates a Mystic ACS string into a level, two flag masks and a list of file groups. Read
 * walks the upper-cased text once: Alternatives parses one command or an OR list of them, and
 * Apply folds it into the running limits before the next is read. Since the limits accumulate,
 * commands standing side by side are joined by AND without further work. The first thing that
 * cannot be expressed stops the walk, and its reason travels through why_ into a refused result.
 */
#include "board/mystic_access.h"

#include <algorithm>
#include <charconv>

#include "common/ascii_text.h"

namespace quibe::board {

namespace {

// Mystic's command letters; any other character is part of a command's data.
bool IsCommand(char c) {
  return std::string_view("ADEFGHMNOSTUWZ").find(c) != std::string_view::npos;
}
bool IsOperator(char c) { return std::string_view("%^()&!|").find(c) != std::string_view::npos; }

// For "!FC", negated is true, letter is 'F' and data is "C".
struct Command {
  bool negated = false;
  char letter = 0;
  std::string data;
};

// A reader serves one string and one call of Read, because the position and the limits are not
// reset. original_ is a view kept for the message in the caller's own spelling, so that text must
// outlive the reader.
class AcsReader {
 public:
  explicit AcsReader(std::string_view acs) : acs_(common::UpperAscii(acs)), original_(acs) {}

  // "S20FA&(Z1|Z2)" gives level 20, required bit 0 and groups 1 and 2. An empty string stays
  // mapped with level 0, no flags and no groups.
  MysticAccess Read() {
    MysticAccess result;
    if (acs_.find_first_of(" \t") != std::string::npos) {
      return Refused("holds blanks, which Mystic reads as part of a command's data");
    }
    while (at_ < acs_.size()) {
      if (acs_[at_] == '&') {
        ++at_;
        continue;
      }
      std::vector<Command> alternatives;
      if (!Alternatives(alternatives)) return Refused(why_);
      if (!Apply(alternatives, result)) return Refused(why_);
    }
    result.access.level = level_;
    result.access.requiredFlags = required_;
    result.access.forbiddenFlags = forbidden_;
    return result;
  }

 private:
  // Starts from a fresh result, so groups gathered before the refusal do not reach the caller.
  MysticAccess Refused(const std::string& why) {
    MysticAccess refused;
    refused.access.mapped = false;
    refused.access.why = "the ACS '" + std::string(original_) + "' " + why;
    return refused;
  }
  bool Refuse(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // One command, or several joined by "|"; a pair of parentheses around them is allowed.
  bool Alternatives(std::vector<Command>& alternatives) {
    // Read calls this with at_ inside the string, so the index holds. A "!" before the parenthesis
    // is refused, because OneCommand then finds "(" where a letter is due.
    const bool parenthesized = acs_[at_] == '(';
    if (parenthesized) ++at_;
    while (true) {
      Command command;
      if (!OneCommand(command)) return false;
      alternatives.push_back(std::move(command));
      if (at_ < acs_.size() && acs_[at_] == '|') {
        ++at_;
        continue;
      }
      break;
    }
    if (parenthesized) {
      // "(S20&FA)" ends up here: after S20 the next character is "&", not ")".
      if (at_ >= acs_.size() || acs_[at_] != ')')
        return Refuse("has parentheses around more than alternatives");
      ++at_;
    }
    return true;
  }

  bool OneCommand(Command& command) {
    if (at_ < acs_.size() && acs_[at_] == '!') {
      command.negated = true;
      ++at_;
    }
    if (at_ >= acs_.size()) return Refuse("ends where a command should be");
    const char letter = acs_[at_];
    if (!IsCommand(letter))
      return Refuse("holds '" + std::string(1, letter) + "' where a command should be");
    command.letter = letter;
    ++at_;
    // The first character after the letter always belongs to the data; the data then runs
    // to the next command letter or operator.
    if (at_ < acs_.size() && !IsOperator(acs_[at_])) command.data += acs_[at_++];
    while (at_ < acs_.size() && !IsCommand(acs_[at_]) && !IsOperator(acs_[at_])) {
      command.data += acs_[at_++];
    }
    return true;
  }

  // The number must use up the data: "20X" fails, as do empty data and a value too large for int.
  static bool Number(const std::string& data, int& value) {
    const auto [end, status] = std::from_chars(data.data(), data.data() + data.size(), value);
    return !data.empty() && status == std::errc() && end == data.data() + data.size();
  }

  bool Apply(const std::vector<Command>& alternatives, MysticAccess& result) {
    // Belonging to several groups is itself an OR, so a list of groups can be stored. Level and
    // flags apply together, so "S50|FA" has no equivalent.
    if (alternatives.size() > 1) {
      std::vector<int> groups;
      for (const Command& c : alternatives) {
        int group = 0;
        if (c.negated || c.letter != 'Z' || !Number(c.data, group)) {
          return Refuse("has alternatives ('|') other than file groups");
        }
        groups.push_back(group);
      }
      return Groups(groups, result);
    }
    const Command& c = alternatives.front();
    int number = 0;
    switch (c.letter) {
      case 'S':
        if (c.negated) return Refuse("negates a security level");
        if (!Number(c.data, number) || number > 255) {
          return Refuse("has a security level that is no number from 0 to 255");
        }
        // Repeated levels keep the highest: "S20S50" needs 50.
        level_ = std::max(level_, static_cast<std::uint16_t>(number));
        return true;
      case 'F': {
        if (c.data.size() != 1 || c.data[0] < 'A' || c.data[0] > 'Z') {
          return Refuse("has a flag that is no single letter A to Z");
        }
        // A is bit 0, so C gives 1 << 2 = 4.
        const std::uint32_t bit = 1u << (c.data[0] - 'A');
        (c.negated ? forbidden_ : required_) |= bit;
        // Checked after each flag, so the contradiction is found in either order, "FA!FA" or
        // "!FAFA".
        if ((required_ & forbidden_) != 0) return Refuse("both requires and forbids a flag");
        return true;
      }
      case 'Z':
        if (c.negated) return Refuse("negates a file group");
        if (!Number(c.data, number)) return Refuse("has a file group that is no number");
        return Groups({number}, result);
      default:
        return Refuse("holds the command " + std::string(1, c.letter) +
                      ", which maps to nothing here");
    }
  }

  bool Groups(const std::vector<int>& groups, MysticAccess& result) {
    // "Z1&Z2" asks for a caller in both groups, but adding to the list would open the area to
    // members of either. The test looks at how often groups were given, so "Z1Z1" is refused too.
    if (groupsGiven_) return Refuse("requires two file groups at once");
    groupsGiven_ = true;
    for (const int group : groups) {
      if (group < 1) return Refuse("names file group " + std::to_string(group));
      // "Z3|Z3" is stored once, so a repeat does not use up one of an area's four group slots.
      if (std::find(result.groups.begin(), result.groups.end(), group) == result.groups.end()) {
        result.groups.push_back(group);
      }
    }
    return true;
  }

  std::string acs_;
  std::string_view original_;
  std::size_t at_ = 0;
  std::uint16_t level_ = 0;
  std::uint32_t required_ = 0;
  std::uint32_t forbidden_ = 0;
  bool groupsGiven_ = false;
  std::string why_;
};

}  // namespace

MysticAccess MapMysticAcs(std::string_view acs) { return AcsReader(acs).Read(); }

}  // namespace quibe::board
