#pragma once

#include <cstdint>

namespace quibe {

// A key: a character code (0x01 to 0x7F; 0x80 to 0xFF as a signed byte, so 0xFFxx), or a PC
// scan code in the high byte for the cursor and editing keys. 0 never occurs.
using KeyCode = std::uint16_t;

inline constexpr KeyCode KeyHome = 0x4700;
inline constexpr KeyCode KeyUp = 0x4800;
inline constexpr KeyCode KeyLeft = 0x4B00;
inline constexpr KeyCode KeyRight = 0x4D00;
inline constexpr KeyCode KeyEnd = 0x4F00;
inline constexpr KeyCode KeyDown = 0x5000;
inline constexpr KeyCode KeyInsert = 0x5200;
inline constexpr KeyCode KeyDelete = 0x5300;

inline constexpr KeyCode KeyEnter = 0x000D;
inline constexpr KeyCode KeyEscape = 0x001B;
inline constexpr KeyCode KeySpace = 0x0020;

}  // namespace quibe
