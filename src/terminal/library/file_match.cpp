/*
 * Matches names and descriptions byte by byte through one case-folding table, so patterns and
 * keywords agree on what counts as the same letter. A search by name goes to the glob matcher when
 * the pattern has a wildcard, else to the plain substring search, which also serves keyword
 * searches.
 */
#include "terminal/library/file_match.h"

#include <array>

namespace quibe::terminal {

namespace {

// Starts with every byte folding to itself, so only letters with a listed small form change.
constexpr std::array<unsigned char, 256> FoldTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 'a');
  // Capital and small letter pairs of code page 437.
  constexpr unsigned char pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                        {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  for (const auto& pair : pairs) table[pair[0]] = pair[1];
  return table;
}

constexpr std::array<unsigned char, 256> Fold = FoldTable();

bool SameFolded(char a, char b) {
  return Fold[static_cast<unsigned char>(a)] == Fold[static_cast<unsigned char>(b)];
}

// Glob matching with one step back to the last "*": linear in practice, never recursive.
bool Glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, or a "*" in the name would use up the pattern's star
    // as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameFolded(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // Lets the last star take one more character and tries again. With "AAB" and "*AB", the
      // second A fails against B, so matching resumes at index 1 and succeeds.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

unsigned char FoldCp437(unsigned char byte) { return Fold[byte]; }

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    return ContainsKeyword(name, pattern);
  }
  return Glob(name, pattern);
}

bool ContainsKeyword(std::string_view text, std::string_view keyword) {
  // The size test also keeps the subtraction below from wrapping.
  if (keyword.empty() || keyword.size() > text.size()) return false;
  const unsigned char first = Fold[static_cast<unsigned char>(keyword.front())];
  const std::size_t last = text.size() - keyword.size();
  for (std::size_t at = 0; at <= last; ++at) {
    if (Fold[static_cast<unsigned char>(text[at])] != first) continue;
    std::size_t i = 1;
    while (i < keyword.size() && SameFolded(text[at + i], keyword[i])) ++i;
    if (i == keyword.size()) return true;
  }
  return false;
}

bool SearchFinds(std::string_view name, const std::vector<std::string_view>& description,
                 std::string_view typed, bool byName) {
  if (byName) return MatchesFilePattern(name, typed);
  if (ContainsKeyword(name, typed)) return true;
  // Each line is searched alone, so a keyword split over two lines is not found.
  for (const std::string_view line : description) {
    if (ContainsKeyword(line, typed)) return true;
  }
  return false;
}

}  // namespace quibe::terminal
