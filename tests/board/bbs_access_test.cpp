// The BBSes' access requirements as the board's level and flags: each form that maps, and
// each that cannot (made sysop-only by the import, never opened).
#include <gtest/gtest.h>

#include "board/access_letters.h"
#include "board/enigma_import.h"
#include "board/mystic_access.h"
#include "board/synchronet_access.h"

namespace quibe::board {

namespace {

// The tables write "-" for no flags, so that must parse as well. The check makes a mistyped letter
// in a table fail, where it could otherwise pass as an empty set of flags.
std::uint32_t Flags(const char* letters) {
  std::uint32_t flags = 0;
  char bad = 0;
  EXPECT_TRUE(ParseFlagLetters(letters, flags, bad));
  return flags;
}

// For a row that does not map, the level stays 0 and the flags empty. Those values mean nothing by
// themselves, so a caller has to look at mapped before using them.
struct Mapping {
  const char* text;
  bool mapped;
  int level;
  const char* required;
  const char* forbidden;
};

void Expect(const MappedAccess& access, const Mapping& c) {
  SCOPED_TRACE(c.text);
  EXPECT_EQ(access.mapped, c.mapped) << access.why;
  EXPECT_EQ(access.level, c.level);
  EXPECT_EQ(access.requiredFlags, Flags(c.required));
  EXPECT_EQ(access.forbiddenFlags, Flags(c.forbidden));
  // A reason is given exactly when the mapping fails. The import puts this text into its notes, so
  // an empty one would leave a closed area unexplained.
  EXPECT_EQ(access.why.empty(), c.mapped) << access.why;
}

TEST(SynchronetArs, WhatMapsAndWhatDoesNot) {
  // Terms side by side are joined as if by AND: "LEVEL 10 & FLAG A FLAG B" gives level 10 with
  // both flags. A single term that does not map fails the whole text, as in "LEVEL 10 AND SEX M";
  // keeping level 10 alone would admit callers whom the original requirement turns away. A flag
  // both required and forbidden is refused too.
  const Mapping cases[] = {
      {"", true, 0, "-", "-"},
      {"LEVEL 20", true, 20, "-", "-"},
      {"level20", true, 20, "-", "-"},
      {"$L30", true, 30, "-", "-"},
      {"40", true, 40, "-", "-"},
      {"FLAG A", true, 0, "A", "-"},
      {"FLAG1 b", true, 0, "B", "-"},
      {"FLAG 1C", true, 0, "C", "-"},
      {"$FZ", true, 0, "Z", "-"},
      {"LEVEL 50 AND FLAG X", true, 50, "X", "-"},
      {"LEVEL 10 & FLAG A FLAG B", true, 10, "AB", "-"},
      {"LEVEL 10 LEVEL 30", true, 30, "-", "-"},  // both must hold: the higher
      {"NOT FLAG K", true, 0, "-", "K"},
      {"$L10 & !$FK", true, 10, "-", "K"},
      {"!FLAG Q AND FLAG R", true, 0, "R", "Q"},
      // Cannot be expressed.
      {"LEVEL 10 OR FLAG A", false, 0, "-", "-"},
      {"LEVEL 10 | FLAG A", false, 0, "-", "-"},
      {"(LEVEL 10)", false, 0, "-", "-"},
      {"FLAG2 B", false, 0, "-", "-"},
      {"$F3C", false, 0, "-", "-"},
      {"AGE 18", false, 0, "-", "-"},
      {"SYSOP", false, 0, "-", "-"},
      {"NOT LEVEL 10", false, 0, "-", "-"},
      {"LEVEL = 10", false, 0, "-", "-"},
      {"LEVEL", false, 0, "-", "-"},
      {"LEVEL 300", false, 0, "-", "-"},
      {"FLAG", false, 0, "-", "-"},
      {"FLAG AB", false, 0, "-", "-"},
      {"FLAG A NOT FLAG A", false, 0, "-", "-"},
      {"NOT", false, 0, "-", "-"},
      {"LEVEL 10 AND SEX M", false, 0, "-", "-"},
  };
  for (const Mapping& c : cases) Expect(MapSynchronetArs(c.text), c);
  // The reason quotes the whole requirement and then the word that stopped it, so a sysop can find
  // the place in the original configuration.
  EXPECT_EQ(MapSynchronetArs("AGE 18").why,
            "the access requirement 'AGE 18' holds AGE, which maps to nothing here");
  EXPECT_EQ(MapSynchronetArs("FLAG2 B").why,
            "the access requirement 'FLAG2 B' names flag set 2, and only the first maps to the "
            "board's flags");
}

TEST(MysticAcs, WhatMapsAndWhatDoesNot) {
  // File groups are kept beside the level and flags. In "z1|z3s10" either group will do but level
  // 10 is needed as well, so the groups are 1 and 3 and the level 10. Alternatives work only
  // between groups, and "z1z2", which wants both at once, cannot be expressed.
  const struct {
    Mapping mapping;
    std::vector<int> groups;
  } cases[] = {
      {{"", true, 0, "-", "-"}, {}},
      {{"s20", true, 20, "-", "-"}, {}},
      {{"s20fA", true, 20, "A", "-"}, {}},
      {{"s20&fA&!fB", true, 20, "A", "B"}, {}},
      {{"z2", true, 0, "-", "-"}, {2}},
      {{"z1|z3s10", true, 10, "-", "-"}, {1, 3}},  // "|" binds tighter than AND in Mystic
      {{"(z1|z2|z4)fC", true, 0, "C", "-"}, {1, 2, 4}},
      {{"z12", true, 0, "-", "-"}, {12}},
      // Cannot be expressed.
      {{"s20|fA", false, 0, "-", "-"}, {}},
      {{"dA", false, 0, "-", "-"}, {}},  // the second flag set
      {{"a18", false, 0, "-", "-"}, {}},
      {{"!s20", false, 0, "-", "-"}, {}},
      {{"!z1", false, 0, "-", "-"}, {}},
      {{"z1z2", false, 0, "-", "-"}, {}},
      {{"s20 fA", false, 0, "-", "-"}, {}},  // Mystic reads the blank as the level's data
      {{"fAB", false, 0, "-", "-"}, {}},
      {{"sX", false, 0, "-", "-"}, {}},
      {{"s", false, 0, "-", "-"}, {}},
      {{"(s10fA)|z1", false, 0, "-", "-"}, {}},
      {{"fA!fA", false, 0, "-", "-"}, {}},
      {{"z0", false, 0, "-", "-"}, {}},
      {{"%", false, 0, "-", "-"}, {}},
  };
  for (const auto& c : cases) {
    const MysticAccess mapped = MapMysticAcs(c.mapping.text);
    Expect(mapped.access, c.mapping);
    // A failed mapping must hand back no groups, even where the text names one, as "!z1" does.
    EXPECT_EQ(mapped.groups, c.mapping.mapped ? c.groups : std::vector<int>{}) << c.mapping.text;
  }
}

TEST(EnigmaAcs, OnlyTheUsersAndTheSysopsMap) {
  // Membership of either listed group is enough, so "GM[users, sysops]" is as open as users alone,
  // at level 0. Sysops alone become level 100.
  const Mapping cases[] = {
      {"", true, 0, "-", "-"},
      {"GM[users]", true, 0, "-", "-"},
      {"GM[users, sysops]", true, 0, "-", "-"},
      {"GM[sysops]", true, 100, "-", "-"},
      {"GM[ sysops ]", true, 100, "-", "-"},
      {"GM[l33t]|UP10", false, 0, "-", "-"},
      {"ID1", false, 0, "-", "-"},
      {"GM[users] & SC", false, 0, "-", "-"},
      {"!GM[banned]", false, 0, "-", "-"},
  };
  for (const Mapping& c : cases) Expect(MapEnigmaAcs(c.text), c);
}

}  // namespace

}  // namespace quibe::board
