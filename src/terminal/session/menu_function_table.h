#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quibe::terminal {

// The menu functions the host carries out itself, by the numbers the module calls them.
inline constexpr std::int16_t ListFilesFunction = 31;
inline constexpr std::int16_t DownloadFunction = 32;
inline constexpr std::int16_t UploadFunction = 33;
inline constexpr std::int16_t KeywordSearchFunction = 35;
inline constexpr std::int16_t FileNameSearchFunction = 36;
inline constexpr std::int16_t ShowFileFunction = 45;  // its data text is the file's name
inline constexpr std::int16_t EditTagsFunction = 68;

class FileLibrary;
class FileTransfers;

// What the functions are carried out with: the session's library, its transfers, and the
// host's showing of a text file. The library knows nothing of the transfers; a handler hands
// what the library gives back (a D in a list, say) on to them.
struct MenuFunctionServices {
  FileLibrary& library;
  FileTransfers& transfers;
  std::function<void(std::string_view name)> showFile;
};

// One function the host carries out itself.
struct MenuFunctionRow {
  std::int16_t number;
  const char* name;  // what the caller reads, as the title of the function's screens
  void (*run)(MenuFunctionServices& services, std::string_view data);
};

// Every function the host carries out itself, a row each.
std::span<const MenuFunctionRow> MenuFunctionTable();

// The row of the function; nullptr when the host does not carry it out.
const MenuFunctionRow* FindMenuFunction(std::int16_t number);

// What the caller reads for a function: its name in the table, else "Menu function N".
std::string MenuFunctionName(std::int16_t number);

}  // namespace quibe::terminal
