/*
 * Composes the answer file as KEY=value lines and hands the whole text to
 * common::ReplaceWholeFile, both to empty the file at the start and to write the final answer.
 */
#include "terminal/files/result_file.h"

#include "common/whole_files.h"

namespace quibe::terminal {

std::string ResultFileText(const UserRecord& user, const HandOffFields* handOff) {
  std::string text = "FileGroup=" + std::to_string(user.fileGroup) + "\n" +
                     "FileArea=" + std::to_string(user.fileArea) + "\n" +
                     "OptionFlags=" + std::to_string(user.optionFlags) + "\n";
  // A null handOff leaves the text at its first three lines, so the presence of Function tells a
  // script that a hand-off took place.
  if (handOff != nullptr) {
    text += "Function=" + std::to_string(handOff->function) + "\n";
    text += "Data=" + handOff->data + "\n";
    text += "Areas=" + handOff->areas + "\n";
    text += "Codes=" + handOff->codes + "\n";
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
