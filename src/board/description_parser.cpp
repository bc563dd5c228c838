/*
 * Turns the text of a board description into BoardRecords. ReadIni splits the text into lines and
 * passes each to Parser, which opens a section at a header and otherwise stores a key's value in
 * the record of the open section. Records are kept in maps by number, so sections may come in any
 * order; Finish lays them out as vectors. A section is checked as a whole only when it closes, at
 * the next header or at the end of the text. The first fault stops the parse, and the caller's
 * board is assigned only after everything has passed.
 */
#include "board/description_parser.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "board/access_letters.h"
#include "board/name_text.h"
#include "board/record_layout.h"
#include "common/ascii_text.h"
#include "common/ini_reader.h"

namespace quibe::board {

namespace {

// A decimal number from 0 to max, or a message saying why not.
bool ParseNumber(std::string_view text, unsigned long max, unsigned long& value,
                 std::string& error) {
  // Signs, blanks and empty text are refused here, so they get the "not a number" message rather
  // than the range one.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    error = "'" + std::string(text) + "' is not a number";
    return false;
  }
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too big for unsigned long makes from_chars fail and is reported like one above max:
  // with max 255, both 256 and a thirty-digit number are out of range.
  if (status != std::errc() || end != text.data() + text.size() || value > max) {
    error = std::string(text) + " is out of range (0 to " + std::to_string(max) + ")";
    return false;
  }
  return true;
}

bool ParseYesNo(std::string_view text, std::uint8_t& value, std::string& error) {
  const std::string word = common::LowerAscii(text);
  if (word == "yes" || word == "1") {
    value = 1;
  } else if (word == "no" || word == "0") {
    value = 0;
  } else {
    error = "'" + std::string(text) + "' is neither yes nor no";
    return false;
  }
  return true;
}

// ParseFlagLetters hands back the character it refused in bad, which the message quotes.
bool ParseFlags(std::string_view text, std::uint32_t& flags, std::string& error) {
  char bad = 0;
  if (ParseFlagLetters(text, flags, bad)) return true;
  error = "'" + std::string(1, bad) + "' is not an access flag (A to Z, 1 to 6)";
  return false;
}

// Reads up to four numbers from 0 to 255, parted by blanks, tabs or commas in any mix. "3, 7"
// gives {3, 7, 0, 0}; a lone "-" or an empty value gives four zeros.
bool ParseGroups(std::string_view text, std::array<std::uint8_t, 4>& groups, std::string& error) {
  groups = {};
  if (text == "-") return true;
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t' || text[at] == ',') {
      ++at;
      continue;
    }
    std::size_t end = text.find_first_of(" \t,", at);
    if (end == std::string_view::npos) end = text.size();
    // Tested before the number is parsed, so a fifth entry is refused for its position, whatever
    // it holds, and groups is never indexed past its end.
    if (count == groups.size()) {
      error = "more than four group numbers";
      return false;
    }
    unsigned long value = 0;
    if (!ParseNumber(text.substr(at, end - at), 255, value, error)) return false;
    groups[count++] = static_cast<std::uint8_t>(value);
    at = end;
  }
  return true;
}

enum class Kind { Group, Area };

// The section being read. keys holds its keys in lower case, both to catch duplicates and for the
// checks in CloseSection; line is where its header stands, which those checks report.
struct Section {
  Kind kind;
  int number;
  int line;
  std::set<std::string> keys;
};

// Holds references to the source name and the error text, so it must not outlive the arguments it
// was built from; ParseDescription uses it within a single expression.
class Parser {
 public:
  Parser(const std::string& sourceName, std::string& error)
      : sourceName_(sourceName), error_(error) {}

  bool Run(std::string_view text, BoardRecords& board) {
    common::IniError failure;
    bool refused = false;  // by a section or key, whose message is already in error_
    const auto readLine = [&](const common::IniLine& line, common::IniError&) {
      // Returning false makes ReadIni stop. refused then tells a message already written by Fail
      // from a fault ReadIni found itself, which still has to be formatted from failure.
      refused = !ReadLine(line, static_cast<int>(line.number));
      return !refused;
    };
    if (!common::ReadIni(text, {}, readLine, failure)) {
      if (!refused) error_ = failure.In(sourceName_);
      return false;
    }
    // No header follows the last section, so it is closed here; without this its checks would be
    // skipped.
    if (!CloseSection()) return false;
    board = Finish();
    return true;
  }

 private:
  bool Fail(int line, const std::string& message) {
    error_ = sourceName_ + ":" + std::to_string(line) + ": " + message;
    return false;
  }

  bool ReadLine(const common::IniLine& line, int lineNumber) {
    if (line.kind == common::IniLine::Kind::Section) {
      return OpenSection(line.text, line.name, lineNumber);
    }
    // ReadKey uses section_ unchecked, so this test must come before it.
    if (!section_) return Fail(lineNumber, "a key before the first [group N] or [area N]");
    return ReadKey(std::string(line.name), line.value, lineNumber);
  }

  // Takes the header's inner text apart: "Group 12" gives the word "group" and the number text
  // "12". The previous section is closed first, so a fault in it is reported, at its own header
  // line, before any fault in the new one.
  bool OpenSection(std::string_view line, std::string_view inside, int lineNumber) {
    if (!CloseSection()) return false;
    // Without a blank find_first_of gives npos; min turns that into the length, so the substr
    // below yields an empty number text instead of throwing.
    const std::size_t space = std::min(inside.find_first_of(" \t"), inside.size());
    const std::string word = common::LowerAscii(inside.substr(0, space));
    if (word != "group" && word != "area") {
      return Fail(lineNumber,
                  "unknown section '" + std::string(line) + "': expected [group N] or [area N]");
    }
    const std::string_view numberText = common::Trim(inside.substr(space));
    if (numberText.empty()) return Fail(lineNumber, "[" + word + "] needs a record number");
    unsigned long number = 0;
    std::string why;
    if (!ParseNumber(numberText, LastRecordNumber, number, why)) {
      // ParseNumber's own range starts at 0, which is wrong for records, so its message is cut at
      // " (" and the true range added: "40000 is out of range (0 to 32767)" keeps only "40000 is
      // out of range".
      return Fail(lineNumber, "record number " + why.substr(0, why.find(" (")) +
                                  " (record numbers are 16-bit signed: 1 to 32767)");
    }
    if (number == 0) return Fail(lineNumber, "record number 0: record numbers start at 1");
    const Kind kind = word == "group" ? Kind::Group : Kind::Area;
    // Groups and areas are numbered apart, so [group 1] and [area 1] may both appear. The
    // comparison is by value: [group 07] duplicates [group 7].
    auto& seen = kind == Kind::Group ? groupLines_ : areaLines_;
    if (const auto first = seen.find(static_cast<int>(number)); first != seen.end()) {
      return Fail(lineNumber, "duplicate section [" + word + " " + std::to_string(number) +
                                  "] (first at line " + std::to_string(first->second) + ")");
    }
    seen[static_cast<int>(number)] = lineNumber;
    section_ = Section{kind, static_cast<int>(number), lineNumber, {}};
    // The record is created even if no key follows, so an empty section still counts towards the
    // highest number in Finish.
    if (kind == Kind::Group) {
      groups_[section_->number] = GroupFields{};
    } else {
      areas_[section_->number] = AreaFields{};
    }
    return true;
  }

  // A section without a name is an empty slot: fields there would be written into a slot
  // that the module never reads, so they are refused.
  bool CloseSection() {
    if (!section_) return true;
    // Copied because reset destroys the section, while the checks below still need its keys and
    // line.
    const Section section = *section_;
    section_.reset();
    const bool named = section.kind == Kind::Group ? !groups_[section.number].name.empty()
                                                   : !areas_[section.number].name.empty();
    // A section with no keys, or with just a name that came out empty, is a deliberate empty slot
    // and is accepted.
    const bool onlyName = section.keys.empty() || section.keys == std::set<std::string>{"name"};
    if (!named && !onlyName) {
      return Fail(section.line,
                  "a section without a name is an empty slot and takes no other keys");
    }
    // This waits for the close because the keys may come in any order: listing may stand above
    // files.
    const bool library = section.keys.count("listing") != 0 || section.keys.count("uploads") != 0;
    if (library && section.keys.count("files") == 0) {
      return Fail(section.line, "listing and uploads need files, the area's directory");
    }
    return true;
  }

  // Keys are known without regard to case; messages name them as written.
  bool ReadKey(const std::string& written, std::string_view value, int lineNumber) {
    const std::string key = common::LowerAscii(written);
    if (!section_->keys.insert(key).second) {
      return Fail(lineNumber, "duplicate key '" + written + "'");
    }
    std::string why;
    // Only the chosen branch runs, so an entry in libraries_ or codes_ arises just for an area
    // that has such a key. WriteBoardFiles relies on this: it writes those two files when their
    // maps are not empty. A group never reaches these branches, so files or code there is an
    // unknown key.
    const bool known =
        section_->kind == Kind::Group ? ReadGroupKey(groups_[section_->number], key, value, why)
        : IsLibraryKey(key) ? ReadLibraryKey(libraries_[section_->number], key, value, why)
        : key == "code"     ? ReadCode(codes_[section_->number], value, why)
                            : ReadAreaKey(areas_[section_->number], key, value, why);
    // False with an empty why means the key is unknown; a bad value has set why and is reported
    // with the key in front.
    if (!known && why.empty()) {
      return Fail(lineNumber, "unknown key '" + written + "' for " +
                                  (section_->kind == Kind::Group ? "a group" : "an area"));
    }
    if (!why.empty()) return Fail(lineNumber, written + ": " + why);
    return true;
  }

  // Each returns false for a key it does not know (why empty) or a bad value (why set).
  static bool ReadGroupKey(GroupFields& group, const std::string& key, std::string_view value,
                           std::string& why) {
    if (key == "name") return ReadName(group.name, value, LongestGroupName, "a group", why);
    if (key == "level") return ReadLevel(group.level, value, why);
    if (key == "required") return ParseFlags(value, group.requiredFlags, why);
    if (key == "forbidden") return ParseFlags(value, group.forbiddenFlags, why);
    return false;
  }

  static bool ReadAreaKey(AreaFields& area, const std::string& key, std::string_view value,
                          std::string& why) {
    if (key == "name") return ReadName(area.name, value, LongestAreaName, "an area", why);
    if (key == "level") return ReadLevel(area.level, value, why);
    if (key == "required") return ParseFlags(value, area.requiredFlags, why);
    if (key == "forbidden") return ParseFlags(value, area.forbiddenFlags, why);
    if (key == "markf") return ParseYesNo(value, area.markF, why);
    if (key == "markn") return ParseYesNo(value, area.markN, why);
    if (key == "allgroups") return ParseYesNo(value, area.allGroups, why);
    if (key == "groups") return ParseGroups(value, area.groups, why);
    if (key == "medium") {
      const std::string word = common::LowerAscii(value);
      if (word != "cdr" && word != "hdd") {
        why = "'" + std::string(value) + "' is neither CDR nor HDD";
        return false;
      }
      // The medium is stored as a mark byte: CDR gives 1, HDD gives 0, in either case of letters.
      area.cdRom = word == "cdr" ? 1 : 0;
      return true;
    }
    return false;
  }

  static bool IsLibraryKey(const std::string& key) {
    return key == "files" || key == "listing" || key == "uploads";
  }

  static bool ReadLibraryKey(AreaLibrary& library, const std::string& key, std::string_view value,
                             std::string& why) {
    if (key == "uploads") {
      std::uint8_t yes = 0;
      if (!ParseYesNo(value, yes, why)) return false;
      library.uploads = yes != 0;
      return true;
    }
    // Both remaining keys, files and listing, are paths and go through the same check before being
    // stored.
    if (!CheckLibraryPath(value, why)) return false;
    (key == "files" ? library.files : library.listing) = value;
    return true;
  }

  static bool ReadCode(std::string& code, std::string_view value, std::string& why) {
    if (!IsAreaCode(value)) {
      why = "'" + std::string(value) +
            "' is no code: 1 to 64 printable characters, no blank and no '='";
      return false;
    }
    code = std::string(value);
    return true;
  }

  // The zero-byte and length checks look at the name ParseNameValue produced, not at the value as
  // typed. The limit counts bytes, not characters.
  static bool ReadName(std::string& name, std::string_view value, std::size_t longest,
                       const char* what, std::string& why) {
    if (!ParseNameValue(value, name, why)) return false;
    if (name.find('\0') != std::string::npos) {
      why = "a name cannot hold a zero byte";
      return false;
    }
    if (name.size() > longest) {
      why = "too long (" + std::to_string(name.size()) + " bytes; the name of " + what +
            " holds at most " + std::to_string(longest) + ")";
      return false;
    }
    return true;
  }

  // The bound of 65535 is what makes the narrowing to 16 bits lossless.
  static bool ReadLevel(std::uint16_t& level, std::string_view value, std::string& why) {
    unsigned long number = 0;
    if (!ParseNumber(value, 65535, number, why)) return false;
    level = static_cast<std::uint16_t>(number);
    return true;
  }

  // Sizes each vector by the highest number used, the last key of the ordered map, and puts record
  // N at index N - 1. Numbers left out stay default records with an empty name, which are empty
  // slots: groups 1 and 3 give three records, with groups[1] empty.
  BoardRecords Finish() const {
    BoardRecords board;
    if (!groups_.empty()) board.groups.resize(static_cast<std::size_t>(groups_.rbegin()->first));
    for (const auto& [number, group] : groups_) board.groups[number - 1] = group;
    if (!areas_.empty()) board.areas.resize(static_cast<std::size_t>(areas_.rbegin()->first));
    for (const auto& [number, area] : areas_) board.areas[number - 1] = area;
    board.libraries = libraries_;
    board.codes = codes_;
    return board;
  }

  const std::string& sourceName_;
  std::string& error_;
  // Empty before the first header and between CloseSection and the next header.
  std::optional<Section> section_;
  std::map<int, GroupFields> groups_;
  std::map<int, AreaFields> areas_;
  AreaLibraries libraries_;
  AreaCodes codes_;
  // Kept for the duplicate message, which names the line of the first section with that number.
  std::map<int, int> groupLines_;  // record number to the line of its section
  std::map<int, int> areaLines_;
};

}  // namespace

bool ParseDescription(std::string_view text, const std::string& sourceName, BoardRecords& board,
                      std::string& error) {
  return Parser(sourceName, error).Run(text, board);
}

}  // namespace quibe::board
