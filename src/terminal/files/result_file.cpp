/*
 * Builds the answer as key=value lines and hands the finished text to common::ReplaceWholeFile.
 * The numbers go in as plain decimals, while the hand-off texts pass through the escaping, which
 * copies a byte as it is or turns it into four characters.
 */
#include "terminal/files/result_file.h"

#include "common/whole_files.h"

namespace quibe::terminal {

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether text holds "\xNN" at at: the form a reader decodes as one byte.
bool EscapeAt(std::string_view text, std::size_t at) {
  // The length test comes first, so an escape cut off by the end of the text does not count and no
  // index passes the end.
  return at + 3 < text.size() && text[at] == '\\' && text[at + 1] == 'x' &&
         IsHexDigit(text[at + 2]) && IsHexDigit(text[at + 3]);
}

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr char Digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += Digits[byte >> 4];
  out += Digits[byte & 0x0F];
}

}  // namespace

std::string ResultFileValue(std::string_view value) {
  std::string written;
  written.reserve(value.size());
  for (std::size_t at = 0; at < value.size(); ++at) {
    const auto byte = static_cast<unsigned char>(value[at]);
    // Of a look-alike escape only the backslash is replaced; its x and digits are copied on the
    // next rounds. The text \x41 becomes \x5Cx41, which decodes to the same four characters, and a
    // tab becomes \x09.
    if (IsControlByte(byte) || EscapeAt(value, at)) {
      AppendEscaped(written, byte);
    } else {
      written += value[at];
    }
  }
  return written;
}

std::string ResultFileText(const UserRecord& user, const HandOffFields* handOff) {
  std::string text = "FileGroup=" + std::to_string(user.fileGroup) + "\n" +
                     "FileArea=" + std::to_string(user.fileArea) + "\n" +
                     "OptionFlags=" + std::to_string(user.optionFlags) + "\n";
  if (handOff != nullptr) {
    text += "Function=" + std::to_string(handOff->function) + "\n";
    text += "Data=" + ResultFileValue(handOff->data) + "\n";
    text += "Areas=" + ResultFileValue(handOff->areas) + "\n";
    text += "Codes=" + ResultFileValue(handOff->codes) + "\n";
  }
  return text;
}

bool PrepareResultFile(const std::string& path, std::string& error) {
  return common::ReplaceWholeFile(path, "", error);
}

bool WriteResultFile(const std::string& path, const UserRecord& user, const HandOffFields* handOff,
                     std::string& error) {
  return common::ReplaceWholeFile(path, ResultFileText(user, handOff), error);
}

}  // namespace quibe::terminal
