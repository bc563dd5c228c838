// The terminal host's colours are named in one place: no file of the host writes an ANSI
// colour sequence of its own, it names a colour role (terminal/wire/color_roles.h). The
// module's colour codes (terminal/wire/color_codes.cpp) are the module's and stay there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An escape written in C++ source ("\x1b" or "\033"), "[", parameters, then "m".
const std::regex& ColourLiteral() {
  static const std::regex literal(R"((\\x1b|\\033)\[[0-9;]*m)");
  return literal;
}

TEST(ColorRoles, AColourLiteralIsFoundAsSourceWritesIt) {
  EXPECT_TRUE(std::regex_search(R"(x = "\x1b[1;31mMenu")", ColourLiteral()));
  EXPECT_TRUE(std::regex_search(R"("\033[0m")", ColourLiteral()));
  EXPECT_FALSE(std::regex_search(R"("\x1b[24;1H")", ColourLiteral()));
  EXPECT_FALSE(std::regex_search(R"("\x1b[K")", ColourLiteral()));
}

TEST(ColorRoles, NoHostFileWritesAColourSequenceOfItsOwn) {
  const char* root = QUIBE_SOURCE_ROOT;
  const fs::path terminal = fs::path(root) / "src" / "terminal";
  const std::set<std::string> named = {"wire/color_roles.h", "wire/color_codes.cpp"};
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(terminal)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
      continue;
    }
    ++files;
    const std::string relative = fs::relative(path, terminal).generic_string();
    if (named.count(relative) != 0) continue;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (std::regex_search(line, ColourLiteral())) {
        faults.push_back(relative + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  EXPECT_GT(files, 30) << "the terminal host was not found under " << terminal;
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
