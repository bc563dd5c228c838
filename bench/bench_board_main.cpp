// Writes a generated board for the measurements of the real program:
//   quibe-bench-board DIR AREAS [GROUPS [SPARSE_AREAS]]
// Prints the number of the sparse group (0 for none) on stdout.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_board.h"

namespace {

bool ReadCount(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quibe::bench::BoardShape shape = quibe::bench::MaximalBoard;
  const bool usable = (argc >= 3 && argc <= 5) && ReadCount(argv[2], 0, 32767, shape.areas) &&
                      (argc < 4 || ReadCount(argv[3], 0, 255, shape.groups)) &&
                      (argc < 5 || ReadCount(argv[4], 0, 32767, shape.sparseAreas));
  if (!usable) {
    std::fprintf(stderr, "usage: %s DIR AREAS [GROUPS [SPARSE_AREAS]]\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!quibe::bench::WriteBoard(shape, argv[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%d\n", quibe::bench::SparseGroup(shape));
  return 0;
}
