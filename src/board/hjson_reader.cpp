/*
 * Parses HJSON text into a tree of HjsonValue by recursive descent. ReadHjson runs a Reader over
 * the text; Document reads the outer object, and Members, Items and Value call one another for
 * what is nested in it. They share one cursor, at_, with line_ counting beside it, and each leaves
 * the cursor just behind what it has read. A failure is a message stored by Fail and a false that
 * every caller passes straight up, until Document puts the line number before it.
 */
#include "board/hjson_reader.h"

#include <cstdint>

namespace quibe::board {

namespace {

// Bounds the recursion, and so the stack that a hostile or broken text can use up. With outer
// braces the root counts as the first level, so a 101st open bracket fails.
constexpr int DeepestNesting = 100;

bool IsPunctuator(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Without an opening brace the whole text is taken as the members of the root, so an empty text
  // gives an empty object. With one, only blanks and comments may follow the closing brace.
  bool Document(HjsonValue& root, std::string& error) {
    SkipBlank();
    bool ok;
    if (!AtEnd() && Peek() == '{') {
      ok = Value(root, 0);
      SkipBlank();
      if (ok && !AtEnd()) ok = Fail("text after the end of the outer object");
    } else {
      ok = Members(root, 0, false);
    }
    if (!ok) error = std::to_string(line_) + ": " + problem_;
    return ok;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return text_[at_]; }
  // Steps over one character and must not be called at the end. Anything that may contain a line
  // end has to be passed this way, or line_ falls behind.
  void Advance() {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }
  // Returns false so that a caller can report and give up in one statement.
  bool Fail(std::string message) {
    problem_ = std::move(message);
    return false;
  }

  // White space (line ends too) and comments.
  void SkipBlank() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Advance();
      } else if (c == '#' || (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
        Advance();
        Advance();
        while (!AtEnd() && !(Peek() == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
          Advance();
        }
        if (!AtEnd()) {
          Advance();
          Advance();
        }
      } else {
        return;
      }
    }
  }

  // The members of an object up to its "}" (braced) or the end of the text.
  bool Members(HjsonValue& object, int depth, bool braced) {
    object.kind = HjsonValue::Kind::Object;
    while (true) {
      SkipBlank();
      if (AtEnd()) return braced ? Fail("an object has no closing '}'") : true;
      if (Peek() == '}') {
        if (!braced) return Fail("a '}' without its '{'");
        Advance();
        return true;
      }
      // Commas are simply passed over, so leading, trailing and doubled ones do no harm and a line
      // end serves as well.
      if (Peek() == ',') {
        Advance();
        continue;
      }
      std::string key;
      if (!Key(key)) return false;
      SkipBlank();
      if (AtEnd() || Peek() != ':') return Fail("the key '" + key + "' has no ':'");
      Advance();
      HjsonValue value;
      if (!Value(value, depth)) return false;
      // Key and value are stored together, and only after the value was read, which keeps keys[i]
      // and items[i] in step.
      object.keys.push_back(std::move(key));
      object.items.push_back(std::move(value));
    }
  }

  // Expects the cursor on a character that is not blank, as Members leaves it. An unquoted key
  // ends at a blank or a punctuator, so "a b: 1" fails for want of a ':' after "a".
  bool Key(std::string& key) {
    if (Peek() == '"' || Peek() == '\'') return Quoted(key);
    while (!AtEnd() && !IsPunctuator(Peek()) && Peek() != ' ' && Peek() != '\t' && Peek() != '\r' &&
           Peek() != '\n') {
      key += Peek();
      Advance();
    }
    // Peek is valid here: with no character taken, the loop can only have stopped at a punctuator.
    if (key.empty()) return Fail(std::string("'") + Peek() + "' cannot begin a key");
    return true;
  }

  // depth is the number of brackets already open around this value; it grows by one for each
  // object or array entered.
  bool Value(HjsonValue& value, int depth) {
    // Blanks on the line before the value; a value on the next line is allowed too.
    SkipBlank();
    if (AtEnd()) return Fail("a value is missing at the end");
    const char c = Peek();
    if (c == '{' || c == '[') {
      if (depth >= DeepestNesting) return Fail("objects and arrays nest too deep");
      Advance();
      return c == '{' ? Members(value, depth + 1, true) : Items(value, depth + 1);
    }
    value.kind = HjsonValue::Kind::Text;
    // Has to come before the test for a single quote, which would read the first two of the three
    // as an empty text.
    if (text_.substr(at_, 3) == "'''") return MultiLine(value.text);
    if (c == '"' || c == '\'') return Quoted(value.text);
    if (c == '}' || c == ']' || c == ',' || c == ':') {
      return Fail(std::string("'") + c + "' where a value should be");
    }
    return Quoteless(value.text);
  }

  bool Items(HjsonValue& array, int depth) {
    array.kind = HjsonValue::Kind::Array;
    while (true) {
      SkipBlank();
      if (AtEnd()) return Fail("an array has no closing ']'");
      if (Peek() == ']') {
        Advance();
        return true;
      }
      if (Peek() == ',') {
        Advance();
        continue;
      }
      HjsonValue item;
      if (!Value(item, depth)) return false;
      array.items.push_back(std::move(item));
    }
  }

  // A quoteless value runs to its line's end; numbers, true, false and null also end at a
  // comma or a closing bracket, as in JSON.
  bool Quoteless(std::string& text) {
    // Takes the whole line first, then gives part of it back. For "5, b: 2" stop is 1 and "5" is a
    // literal, so the value is "5" and the cursor returns to the comma. For "Games, Tools" the
    // word before the comma is no literal, and the full line is the value. Moving at_ back needs
    // no change to line_, since no line end was passed.
    const std::size_t start = at_;
    while (!AtEnd() && Peek() != '\n' && Peek() != '\r') Advance();
    std::string_view raw = text_.substr(start, at_ - start);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    const std::size_t stop = raw.find_first_of(",]}");
    if (stop != std::string_view::npos && IsLiteral(raw.substr(0, stop))) {
      at_ = start + stop;
      raw = raw.substr(0, stop);
      while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    }
    text.assign(raw);
    return true;
  }

  // Looks only at which characters occur, not at the grammar of numbers, so "1.2.3" counts as
  // well. Blanks before the comma or bracket are ignored.
  static bool IsLiteral(std::string_view word) {
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
    if (word == "true" || word == "false" || word == "null") return true;
    if (word.empty()) return false;
    for (const char c : word) {
      if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) {
        return false;
      }
    }
    return true;
  }

  // The text between the marks is copied as it stands, with backslashes left alone. The cursor
  // then walks over it one character at a time so that its line ends are counted.
  bool MultiLine(std::string& text) {
    for (int i = 0; i < 3; ++i) Advance();
    const std::size_t end = text_.find("'''", at_);
    if (end == std::string_view::npos) return Fail("a ''' text has no end");
    text.assign(text_.substr(at_, end - at_));
    while (at_ < end + 3) Advance();
    return true;
  }

  // Appends to text, so the caller passes an empty one. A bare line end before the closing quote
  // is an error, which keeps a forgotten quote from swallowing the lines below.
  bool Quoted(std::string& text) {
    const char quote = Peek();
    Advance();
    while (true) {
      if (AtEnd() || Peek() == '\n') return Fail("a quoted text has no closing quote");
      const char c = Peek();
      Advance();
      if (c == quote) return true;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (AtEnd()) return Fail("a quoted text has no closing quote");
      const char e = Peek();
      Advance();
      switch (e) {
        case 'n':
          text += '\n';
          break;
        case 't':
          text += '\t';
          break;
        case 'r':
          text += '\r';
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'u':
          if (!Unicode(text)) return false;
          break;
        default:
          text += e;  // \" \' \\ \/
      }
    }
  }

  // \uXXXX as UTF-8; a lone surrogate half becomes U+FFFD.
  bool Unicode(std::string& text) {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return Fail("a \\u escape needs four hexadecimal digits");
      const char h = Peek();
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0) return Fail("a \\u escape needs four hexadecimal digits");
      code = code * 16 + static_cast<std::uint32_t>(digit);
      Advance();
    }
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    // Four hexadecimal digits reach at most 0xFFFF, so three bytes are enough. For 00E9, 0xE9 >> 6
    // is 3 and 0xE9 & 0x3F is 0x29, which gives the bytes C3 A9.
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  // A view of the caller's text, which must outlive the Reader. The values hold copies, so the
  // finished tree does not depend on it.
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::string problem_;
};

}  // namespace

// A text or an array gives null too, so callers may ask without checking the kind first. The
// pointer leads into items and is good only while this value stays unchanged.
const HjsonValue* HjsonValue::Member(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  const HjsonValue* found = nullptr;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) found = &items[i];
  }
  return found;
}

// Reads into a local value first, so root keeps its old content when the text is bad.
bool ReadHjson(std::string_view text, HjsonValue& root, std::string& error) {
  HjsonValue read;
  Reader reader(text);
  if (!reader.Document(read, error)) return false;
  root = std::move(read);
  return true;
}

}  // namespace quibe::board
