/*
 * Parses the text export of Synchronet's file base into directories and their files, refusing it
 * at the first thing out of place. ParseSynchronetBase takes one line at a time and picks a reader
 * by its first word; Fields then hands out that line's values strictly in order, with escapes
 * undone. A running count of file lines still owed ties files to the directory before them, and
 * the totals of the end line confirm that nothing was lost. The caller's vector is replaced only
 * when the whole text has passed.
 */
#include "board/synchronet_file_base.h"

#include <charconv>
#include <optional>

namespace quibe::board {

namespace {

using Directory = SynchronetBaseDirectory;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool HexDigits(std::string_view text, std::size_t at, std::size_t count) {
  // Checked before any digit is read, so an escape cut off at the end of the text is refused
  // instead of read past.
  if (text.size() < at + count) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (HexDigit(text[i]) < 0) return false;
  }
  return true;
}

// The text escape() wrote; nothing when it is not such a text.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '%') {
      // escape() never leaves such a byte bare, so its presence means the text is damaged; this
      // also refuses a CR left before the LF.
      if (byte < 0x21 || byte > 0x7E) return std::nullopt;
      out += text[i++];
    } else if (HexDigits(text, i + 1, 2)) {
      // "%4A" gives 4 * 16 + 10 = 74, the byte "J".
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 3;
    } else if (i + 1 < text.size() && text[i + 1] == 'u' && HexDigits(text, i + 2, 4)) {
      out += '?';  // a character that no byte of the base's code page is
      i += 6;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Takes a plain decimal number that fills the whole text: "12x" stops short of the end, and a
// value above 18446744073709551615 sets an error code, so both are refused.
std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [at, code] = std::from_chars(text.data(), end, value);
  if (code != std::errc() || at != end) return std::nullopt;
  return value;
}

// A line's words after the first, each " key=value" with the keys given, in their order.
class Fields {
 public:
  // Keeps a view, not a copy, so the line must outlive this object.
  explicit Fields(std::string_view rest) : rest_(rest) {}

  // The next field's value, unescaped; nothing when the next word is not key=...
  std::optional<std::string> Text(std::string_view key) {
    const std::optional<std::string_view> raw = Raw(key);
    return raw ? Unescape(*raw) : std::nullopt;
  }
  std::optional<std::uint64_t> Count(std::string_view key) {
    const std::optional<std::string_view> raw = Raw(key);
    return raw ? Number(*raw) : std::nullopt;
  }
  bool Done() const { return rest_.empty(); }

 private:
  // Cuts the next word off rest_ and returns what follows "key=". From " code=a base=none", asking
  // for code gives "a" and leaves " base=none". The word is used up even when the key is wrong, so
  // a caller cannot retry with another key; an empty value, as in "from=", is valid.
  std::optional<std::string_view> Raw(std::string_view key) {
    if (rest_.empty() || rest_.front() != ' ') return std::nullopt;
    rest_.remove_prefix(1);
    const std::size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    // The size test comes first because word[key.size()] exists only in a word longer than the
    // key.
    if (word.size() <= key.size() || word.substr(0, key.size()) != key || word[key.size()] != '=') {
      return std::nullopt;
    }
    return word.substr(key.size() + 1);
  }

  std::string_view rest_;
};

// Always returns false, so that a caller can set the error and return in one statement.
bool Fail(std::size_t line, const std::string& message, std::string& error) {
  error = std::to_string(line) + ": " + message;
  return false;
}

// A "dir" line's fields: the directory, and how many file lines follow it.
bool ReadDirectory(Fields& fields, Directory& directory, std::uint64_t& files) {
  const std::optional<std::string> code = fields.Text("code");
  const std::optional<std::string> base = fields.Text("base");
  if (!code || code->empty() || !base) return false;
  directory.code = *code;
  // Only a base that was read announces file lines; for the other two kinds the next line must be
  // another directory or the end.
  files = 0;
  if (*base == "read") {
    const std::optional<std::uint64_t> count = fields.Count("files");
    if (!count) return false;
    directory.base = Directory::Base::Read;
    files = *count;
  } else if (*base == "unread") {
    const std::optional<std::string> why = fields.Text("why");
    if (!why) return false;
    directory.base = Directory::Base::Unread;
    directory.why = *why;
  } else if (*base != "none") {
    return false;
  }
  // Leftover words, even a single trailing blank, make the line unreadable.
  return fields.Done();
}

bool ReadFile(Fields& fields, SynchronetBaseFile& file) {
  std::optional<std::string> name = fields.Text("name");
  std::optional<std::string> from = fields.Text("from");
  const std::optional<std::uint64_t> added = fields.Count("added");
  std::optional<std::string> description = fields.Text("desc");
  std::optional<std::string> extended = fields.Text("ext");
  if (!name || !from || !added || !description || !extended || !fields.Done()) return false;
  // The values go in by position, so this order must match the members of SynchronetBaseFile.
  file = {std::move(*name), std::move(*from), *added, std::move(*description),
          std::move(*extended)};
  return true;
}

}  // namespace

bool ParseSynchronetBase(std::string_view text, std::vector<SynchronetBaseDirectory>& directories,
                         std::string& error) {
  std::vector<Directory> read;
  // After "files=2" this is 2, and each file line takes one off; any other line is refused until
  // it reaches 0. The announced number reserves no memory, so a huge one costs nothing by itself.
  std::uint64_t owed = 0;  // file lines the last "dir" line announced that have not come yet
  std::uint64_t files = 0;
  std::size_t number = 0;
  bool started = false;
  bool ended = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without LF is taken as a cut run, even if its words look whole. The number is
    // one ahead because this line has not been counted yet.
    if (end == std::string_view::npos) return Fail(number + 1, "the line has no end", error);
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++number;
    if (ended) return Fail(number, "a line after the end", error);
    const std::size_t space = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, space);
    Fields fields(line.substr(space));
    if (!started) {
      if (line != "quibe-file-base 1") {
        return Fail(number, "not the export of Synchronet's file base (version 1)", error);
      }
      started = true;
    } else if (word == "file") {
      SynchronetBaseFile file;
      // This test also guards read.back() below: owed is above 0 only after a directory has been
      // stored.
      if (owed == 0) return Fail(number, "a file line its directory did not count", error);
      if (!ReadFile(fields, file)) return Fail(number, "a file line that cannot be read", error);
      read.back().files.push_back(std::move(file));
      --owed;
      ++files;
    } else if (owed != 0) {
      return Fail(number, "its directory's files end early", error);
    } else if (word == "dir") {
      Directory directory;
      // Sets owed for the lines that follow; it is 0 before the call, since the branch above
      // caught the rest.
      if (!ReadDirectory(fields, directory, owed)) {
        return Fail(number, "a directory line that cannot be read", error);
      }
      read.push_back(std::move(directory));
    } else if (word == "end") {
      const std::optional<std::uint64_t> dirs = fields.Count("dirs");
      const std::optional<std::uint64_t> total = fields.Count("files");
      if (!dirs || !total || !fields.Done())
        return Fail(number, "an end that cannot be read", error);
      if (*dirs != read.size() || *total != files) {
        return Fail(number, "the counts of the end do not match the lines before it", error);
      }
      ended = true;
    } else {
      return Fail(number, "a line that is none of the export's", error);
    }
  }
  if (!ended) return Fail(number, "the export ends early: it has no end line", error);
  directories = std::move(read);
  return true;
}

}  // namespace quibe::board
