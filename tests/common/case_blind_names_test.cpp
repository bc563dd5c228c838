#include "common/case_blind_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::common {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

TEST(CaseBlindNames, FindsANameWhateverItsCase) {
  TempDir dir;
  WriteBytes(dir.path + "/FileCfg.Pro", "a");
  mkdir((dir.path + "/Board").c_str(), 0755);
  EXPECT_EQ(FindIgnoringCase(dir.path, "FILECFG.PRO"), "FileCfg.Pro");
  EXPECT_EQ(FindIgnoringCase(dir.path, "filecfg.pro"), "FileCfg.Pro");
  EXPECT_EQ(FindIgnoringCase(dir.path + "/", "BOARD"), "Board");
  EXPECT_EQ(FindIgnoringCase(dir.path, "FILECFG.PR"), std::nullopt);
  EXPECT_EQ(FindIgnoringCase(dir.path, "FGROUPS.PB"), std::nullopt);
  EXPECT_EQ(FindIgnoringCase(dir.path + "/missing", "X"), std::nullopt);
}

// Every spelling of name in upper and lower case.
std::vector<std::string> CaseVariants(const std::string& name) {
  std::vector<std::string> variants = {""};
  for (const char c : name) {
    std::vector<std::string> longer;
    for (const std::string& start : variants) {
      longer.push_back(start + c);
      if (c >= 'a' && c <= 'z') longer.push_back(start + static_cast<char>(c - 'a' + 'A'));
    }
    variants = std::move(longer);
  }
  return variants;
}

// Many spellings of one name, made in one order and in the other: a directory lists them in
// an order of its own (that of their making, its reverse, or a hash's), which must not
// decide the choice.
TEST(CaseBlindNames, TheExactNameElseTheFirstInByteOrder) {
  std::vector<std::string> names = CaseVariants("fgroups.pb");
  ASSERT_EQ(names.size(), 512u);  // nine letters
  std::erase(names, "FGROUPS.PB");
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "made in reverse" : "made in order");
    TempDir dir;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = reversed ? names[names.size() - 1 - i] : names[i];
      WriteBytes(dir.path + "/" + name, name);
    }
    // No entry is named exactly so: the first in byte order, 'B' standing before 'b'.
    EXPECT_EQ(FindIgnoringCase(dir.path, "FGROUPS.PB"), "FGROUPS.Pb");
    // An entry named exactly so is taken, wherever it stands in byte order.
    for (const char* exact : {"fgroups.pb", "FGROUPS.Pb", "fGrOuPs.pB"}) {
      EXPECT_EQ(FindIgnoringCase(dir.path, exact), exact);
    }
  }
}

}  // namespace
}  // namespace quibe::common
