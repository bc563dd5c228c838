#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quibe::board {

// A value of an HJSON file (the "human JSON" ENiGMA½ writes its configuration in): a text
// (strings, and numbers, true, false and null as they are written), an object or an array.
struct HjsonValue {
  enum class Kind { Text, Object, Array } kind = Kind::Text;
  std::string text;
  // An object's members in file order: keys[i] names items[i]. An array's items, no keys.
  std::vector<std::string> keys;
  std::vector<HjsonValue> items;

  // The member named key (the last one, when the key is given twice), or null.
  const HjsonValue* Member(std::string_view key) const;
  bool IsObject() const { return kind == Kind::Object; }
};

// Reads HJSON: objects with or without the outer braces, keys quoted or not, members and
// items separated by commas or line ends, strings in double or single quotes (with JSON's
// escapes) or in ''' for several lines, or unquoted to the end of their line; comments with
// #, // and /* */. False with "LINE: message" in error on text it cannot read. Objects and
// arrays nest at most 100 deep.
bool ReadHjson(std::string_view text, HjsonValue& root, std::string& error);

}  // namespace quibe::board
