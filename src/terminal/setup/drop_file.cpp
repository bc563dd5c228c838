#include "terminal/setup/drop_file.h"

#include <charconv>
#include <vector>

#include "common/ascii_text.h"
#include "terminal/files/file_names.h"

namespace quibe::terminal {

namespace {

// No BBS has longer names; a longer line is cut so that the log stays readable.
constexpr std::size_t LongestCallerName = 80;
constexpr long MostMinutes = 1000000;  // more than any board gives: a broken file

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (const std::size_t mark = text.find('\x1a'); mark != std::string_view::npos) {
    text = text.substr(0, mark);  // DOS end of file
  }
  std::vector<std::string_view> lines;
  // A newline at the end adds no empty line: "a\nb\n" and "a\nb" both give two lines. Blank lines
  // in between are kept, because the forms are read by line number.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(common::Trim(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "COM" and digits, with the colon when colon is set.
bool IsComPort(std::string_view line, bool colon) {
  const std::string upper = common::UpperAscii(line);
  if (upper.size() < 4 || upper.compare(0, 3, "COM") != 0) return false;
  std::size_t end = upper.size();
  if (colon) {
    if (upper.back() != ':') return false;
    --end;
  }
  // Rejects "COM:", which is long enough for the first test but has no digit left once the colon
  // is taken off. "COM1:" gets here with end at 4 and one digit to check.
  if (end <= 3) return false;
  for (std::size_t i = 3; i < end; ++i) {
    if (upper[i] < '0' || upper[i] > '9') return false;
  }
  return true;
}

// The lines of one file with the failure that reading them may find.
class Reader {
 public:
  explicit Reader(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}

  // Whether every line up to needed, the last that will be read, is there; form and lengths
  // for the message.
  bool Complete(std::size_t needed, const char* form, const char* lengths,
                DropFileResult& result) const {
    if (lines_.size() >= needed) return true;
    result.line = lines_.size() + 1;
    result.error = "the file ends before line " + std::to_string(needed) + " (" + form + " has " +
                   lengths + ")";
    return false;
  }

  // Counts from 1 and checks no bounds. A line up to needed_ may be read once Complete has
  // returned true; one beyond it needs Has first.
  std::string_view Line(std::size_t number) const { return lines_[number - 1]; }
  bool Has(std::size_t number) const { return number <= lines_.size(); }

  // Reads a whole line as a decimal number from low to high. On failure it records the line and
  // the reason, so a chain of calls joined by || reports the first bad line. value may already
  // hold an out-of-range number when false comes back, so use it only after true.
  bool Number(std::size_t number, std::string_view what, long low, long high, long& value,
              DropFileResult& result) const {
    const std::string_view text = Line(number);
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be compared too:
    // "12x" parses as 12 but is refused.
    if (!text.empty() && status == std::errc() && end == text.data() + text.size() &&
        value >= low && value <= high) {
      return true;
    }
    result.line = number;
    result.error = std::string(what) + ": '" + std::string(text) + "' is no number from " +
                   std::to_string(low) + " to " + std::to_string(high);
    return false;
  }

 private:
  std::vector<std::string_view> lines_;
};

std::string CallerName(std::string_view name) {
  return std::string(name.substr(0, LongestCallerName));
}

// A line speed as the forms write it ("38400", "38400 BAUD,N,8,1"): its leading digits; 0
// (not known) for a local caller, a line without digits or an absurd number.
std::uint32_t LineSpeed(std::string_view text) {
  std::uint32_t speed = 0;
  // Unlike Reader::Number, text after the digits is accepted: "38400 BAUD,N,8,1" stops at the
  // space and gives 38400. A number too large for 32 bits sets status and ends as 0.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), speed);
  return status == std::errc() && end != text.data() && speed <= 1000000000u ? speed : 0;
}

// A date as DOOR.SYS writes it, "12/31/26" or "12-31-2026", as YYYYMMDD; 0 for anything else.
int CallDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  std::size_t part = 0;
  for (const char c : text) {
    if ((c == '/' || c == '-') && part < 2 && digits[part] > 0) {
      ++part;
    } else if (c >= '0' && c <= '9' && digits[part] < 4) {
      parts[part] = parts[part] * 10 + (c - '0');
      ++digits[part];
    } else {
      return 0;
    }
  }
  int year = parts[2];
  if (part != 2 || (digits[2] != 2 && digits[2] != 4)) return 0;
  if (digits[2] == 2) year += year >= 80 ? 1900 : 2000;
  const int month = parts[0];
  const int day = parts[1];
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1980) return 0;
  return year * 10000 + month * 100 + day;
}

bool ReadDoor32(const Reader& r, std::string_view, DropFileResult& result) {
  DropFile& f = result.file;
  long commType = 0, handle = 0, level = 0, minutes = 0, emulation = 0, node = 0;
  if (!r.Number(1, "comm type", 0, 2, commType, result) ||
      !r.Number(2, "comm handle", -1, 2147483647, handle, result) ||
      !r.Number(8, "security level", 0, 65535, level, result) ||
      !r.Number(9, "minutes left", 0, MostMinutes, minutes, result) ||
      !r.Number(10, "emulation", 0, 65535, emulation, result) ||
      !r.Number(11, "node", 1, 32767, node, result)) {
    return false;
  }
  f.commType = static_cast<int>(commType);
  f.handle = handle;
  f.level = static_cast<std::uint16_t>(level);
  f.minutesLeft = static_cast<int>(minutes);
  f.ansi = emulation > 0;  // ANSI, and the emulations beyond it (AVATAR, RIP, ...)
  f.node = static_cast<std::int16_t>(node);
  f.callerName = CallerName(r.Line(7).empty() ? r.Line(6) : r.Line(7));
  f.bitsPerSecond = LineSpeed(r.Line(3));
  return true;
}

bool ReadDoorSys(const Reader& r, std::string_view, DropFileResult& result) {
  DropFile& f = result.file;
  long node = 0, level = 0, minutes = 0;
  if (!r.Number(4, "node", 1, 32767, node, result) ||
      !r.Number(15, "security level", 0, 65535, level, result) ||
      !r.Number(19, "minutes left", 0, MostMinutes, minutes, result)) {
    return false;
  }
  const std::string graphics = common::UpperAscii(r.Line(20));
  if (graphics.empty()) {
    result.line = 20;
    result.error = "graphics mode: the line is empty (GR, NG or 7E)";
    return false;
  }
  f.node = static_cast<std::int16_t>(node);
  f.level = static_cast<std::uint16_t>(level);
  f.minutesLeft = static_cast<int>(minutes);
  f.ansi = graphics != "NG" && graphics != "7E";  // GR, and RIP or others beyond it
  f.callerName = CallerName(r.Line(10));
  f.bitsPerSecond = LineSpeed(r.Line(2));
  f.lastCallDate = CallDate(r.Line(17));
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Upper case only, so a longer node part with small letters, such as "1a", yields no node.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The node of DORINFOx.DEF, from x as packages write it: 1 to 9; 0 for node 10 and a, b, ...
// for 11, 12, ... (ENiGMA); A to F for 10 to 15 as a hex digit, and hex numbers beyond
// (Synchronet's DORINFO10.DEF is node 16); G to Z go on from F (other packages). None
// for any other name.
std::optional<std::int16_t> DorInfoNode(std::string_view name) {
  // The bounds leave 1 to 4 characters for x, as "DORINFO" and ".DEF" take 11. The length is
  // tested first so that the substr calls stay in range.
  if (name.size() < 12 || name.size() > 15 || common::UpperAscii(name.substr(0, 7)) != "DORINFO" ||
      common::UpperAscii(name.substr(name.size() - 4)) != ".DEF") {
    return std::nullopt;
  }
  const std::string_view x = name.substr(7, name.size() - 11);
  if (x.size() == 1) {
    const char c = x[0];
    if (c >= '1' && c <= '9') return static_cast<std::int16_t>(c - '0');
    if (c == '0') return std::int16_t{10};
    // Case decides the value, so x must not be folded: 'a' is 11 while 'A' is 10.
    if (c >= 'a' && c <= 'z') return static_cast<std::int16_t>(c - 'a' + 11);
    if (c >= 'A' && c <= 'Z') return static_cast<std::int16_t>(c - 'A' + 10);
    return std::nullopt;
  }
  int node = 0;
  for (const char c : x) {
    if (HexDigit(c) < 0) return std::nullopt;
    // "10" gives 1 * 16 + 0 = 16. Four digits reach at most 65535, so the int cannot overflow, and
    // the check below cuts that to what an int16_t holds; "00" is refused there as well.
    node = node * 16 + HexDigit(c);
  }
  if (node < 1 || node > 32767) return std::nullopt;
  return static_cast<std::int16_t>(node);
}

bool ReadDorInfo(const Reader& r, std::string_view fileName, DropFileResult& result) {
  DropFile& f = result.file;
  long graphics = 0, level = 0, minutes = 0;
  if (!r.Number(10, "graphics", 0, 65535, graphics, result) ||
      !r.Number(11, "security level", 0, 65535, level, result) ||
      !r.Number(12, "minutes left", 0, MostMinutes, minutes, result)) {
    return false;
  }
  f.ansi = graphics > 0;
  f.level = static_cast<std::uint16_t>(level);
  f.minutesLeft = static_cast<int>(minutes);
  // This form has its node in the file name and not in a line. A name that gives none leaves the
  // field empty and does not fail the read.
  f.node = DorInfoNode(BaseName(fileName));
  // The name is spread over two lines; they are joined with one space before the length cut, so
  // the limit applies to the whole.
  std::string caller(r.Line(7));
  if (!r.Line(8).empty()) caller += " " + std::string(r.Line(8));
  f.callerName = CallerName(caller);
  f.bitsPerSecond = LineSpeed(r.Line(5));
  return true;
}

// Seconds left as WWIV writes them, perhaps with a fraction ("3540.00"), in whole minutes.
bool ReadSecondsLeft(const Reader& r, std::size_t number, long& minutes, DropFileResult& result) {
  std::string_view text = r.Line(number);
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    // The fraction is dropped, not rounded: "3540.00" becomes 3540 seconds and 59 minutes. ".5"
    // leaves nothing and is refused as empty.
    text = text.substr(0, point);
  }
  long seconds = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds / 60 > MostMinutes) {
    result.line = number;
    result.error = "seconds left: '" + std::string(r.Line(number)) + "' is no number from 0 to " +
                   std::to_string(MostMinutes * 60);
    return false;
  }
  // Part of a minute is lost, so 59 seconds count as 0 minutes left.
  minutes = seconds / 60;
  return true;
}

bool ReadChainTxt(const Reader& r, std::string_view, DropFileResult& result) {
  DropFile& f = result.file;
  long level = 0, ansi = 0, minutes = 0;
  if (!r.Number(11, "security level", 0, 65535, level, result) ||
      !r.Number(14, "ANSI", 0, 1, ansi, result) || !ReadSecondsLeft(r, 16, minutes, result)) {
    return false;
  }
  f.level = static_cast<std::uint16_t>(level);
  f.ansi = ansi == 1;
  f.minutesLeft = static_cast<int>(minutes);
  // The node's line came later to the form; a file without it leaves the node to the host.
  long node = 0;
  DropFileResult ignored;
  if (r.Has(32) && r.Number(32, "node", 1, 32767, node, ignored)) {
    f.node = static_cast<std::int16_t>(node);
  }
  if (r.Has(20)) f.bitsPerSecond = LineSpeed(r.Line(20));  // 0 for a local caller
  f.callerName = CallerName(r.Line(2).empty() ? r.Line(3) : r.Line(2));
  return true;
}

// Lines 1 and 4 of a file under another name, and how many it has, tell some forms apart.
bool Door32Content(const std::vector<std::string_view>& lines) {
  return lines.size() >= 11 && (lines[0] == "0" || lines[0] == "1" || lines[0] == "2");
}
bool DoorSysContent(const std::vector<std::string_view>& lines) {
  return !lines.empty() && IsComPort(lines[0], true);
}
bool DorInfoContent(const std::vector<std::string_view>& lines) {
  return lines.size() >= 4 && IsComPort(lines[3], false);
}

// One row per form, in the order a folder's drop file is chosen.
struct DropFileForm {
  DropFileKind kind;
  const char* name;  // its usual name, for messages
  // Its names, in capitals: head alone, or with manyNames head, anything and tail.
  std::string_view head;
  std::string_view tail;
  bool manyNames;
  bool (*content)(const std::vector<std::string_view>& lines);  // none: known by name only
  std::size_t linesRead;                                        // up to the last one read
  const char* lengths;  // as the form is written, for messages
  bool (*read)(const Reader& reader, std::string_view fileName, DropFileResult& result);
};

constexpr DropFileForm Forms[] = {
    {DropFileKind::Door32Sys, "DOOR32.SYS", "DOOR32.SYS", "", false, Door32Content, 11, "11 lines",
     ReadDoor32},
    {DropFileKind::DoorSys, "DOOR.SYS", "DOOR.SYS", "", false, DoorSysContent, 20, "31 or 52 lines",
     ReadDoorSys},
    {DropFileKind::DorInfo, "DORINFO1.DEF", "DORINFO", ".DEF", true, DorInfoContent, 12, "13 lines",
     ReadDorInfo},
    {DropFileKind::ChainTxt, "CHAIN.TXT", "CHAIN.TXT", "", false, nullptr, 16, "31 or 32 lines",
     ReadChainTxt},
};

bool Named(const DropFileForm& form, std::string_view fileName) {
  const std::string name = common::UpperAscii(BaseName(fileName));
  if (!form.manyNames) return name == form.head;
  return name.size() >= form.head.size() + form.tail.size() && name.starts_with(form.head) &&
         name.ends_with(form.tail);
}

const DropFileForm& FormOf(DropFileKind kind) {
  for (const DropFileForm& form : Forms) {
    if (form.kind == kind) return form;
  }
  return Forms[0];
}

const DropFileForm* FormByName(std::string_view fileName) {
  for (const DropFileForm& form : Forms) {
    if (Named(form, fileName)) return &form;
  }
  return nullptr;
}

const DropFileForm* FormByContent(const std::vector<std::string_view>& lines) {
  for (const DropFileForm& form : Forms) {
    if (form.content != nullptr && form.content(lines)) return &form;
  }
  return nullptr;
}

}  // namespace

const char* DropFileKindName(DropFileKind kind) { return FormOf(kind).name; }

std::optional<DropFileKind> DropFileKindOfName(std::string_view fileName) {
  if (const DropFileForm* form = FormByName(fileName)) return form->kind;
  return std::nullopt;
}

std::optional<std::string> ChooseDropFile(const std::vector<std::string>& names) {
  const DropFileForm* chosenForm = nullptr;
  const std::string* chosen = nullptr;
  for (const std::string& name : names) {
    const DropFileForm* form = FormByName(name);
    if (form == nullptr) continue;
    // A form earlier in the table wins, then the name first in byte order.
    if (chosen == nullptr || form < chosenForm || (form == chosenForm && name < *chosen)) {
      chosenForm = form;
      chosen = &name;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  return *chosen;
}

std::vector<std::string> UsualDropFileNames() {
  std::vector<std::string> names;
  for (const DropFileForm& form : Forms) names.emplace_back(form.name);
  return names;
}

DropFileResult ReadDropFile(std::string_view fileName, std::string_view text) {
  DropFileResult result;
  std::vector<std::string_view> lines = SplitLines(text);
  const DropFileForm* form = FormByName(fileName);
  if (form == nullptr) form = FormByContent(lines);
  if (form == nullptr) {
    result.error =
        "not a drop file of a known form (DOOR32.SYS, DOOR.SYS, DORINFO1.DEF or CHAIN.TXT)";
    return result;
  }
  result.file.kind = form->kind;
  const Reader reader(std::move(lines));
  if (!reader.Complete(form->linesRead, form->name, form->lengths, result)) return result;
  result.ok = form->read(reader, fileName, result);
  return result;
}

std::size_t ReadDropFileForFuzzing(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t total = 0;
  std::vector<std::string> names = UsualDropFileNames();
  names.emplace_back("drop.txt");  // the content decides
  for (const std::string& name : names) {
    const DropFileResult result = ReadDropFile(name, text);
    total += result.ok ? result.file.callerName.size() : result.error.size() + result.line;
  }
  return total;
}

}  // namespace quibe::terminal
