#include "common/listing_names.h"

#include <string_view>

namespace quibe::common {

bool BeginsFileName(unsigned char first) {
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) return true;
  if (first >= '0' && first <= '9') return true;
  if (first >= 0x80 && first <= 0xA5) return true;  // Ç to Ñ: the letters of code page 437
  constexpr std::string_view marks = "_$!#&@~^(){}'%`";
  return marks.find(static_cast<char>(first)) != std::string_view::npos;
}

}  // namespace quibe::common
