#include "terminal/files/result_file.h"

#include "common/whole_files.h"

namespace quibe::terminal {

bool PrepareResultFile(const std::string& path, std::string& error) {
  return common::ReplaceWholeFile(path, "", error);
}

bool WriteResultFile(const std::string& path, const UserRecord& user, std::string& error) {
  const std::string text = "FileGroup=" + std::to_string(user.fileGroup) + "\n" +
                           "FileArea=" + std::to_string(user.fileArea) + "\n" +
                           "OptionFlags=" + std::to_string(user.optionFlags) + "\n";
  return common::ReplaceWholeFile(path, text, error);
}

}  // namespace quibe::terminal
