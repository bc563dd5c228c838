// Writes a generated board for the measurements of the real program:
//   quibe-bench-board DIR AREAS [GROUPS [SPARSE_AREAS]]
// Prints the number of the sparse group (0 for none) on stdout.
//   quibe-bench-board --names AREAS
// Prints the names of the first AREAS areas, one a line, for a peer program's list.
//   quibe-bench-board --sizes
// Prints the bytes of a list entry and of the list node that holds it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_board.h"
#include "catalogue/catalogue_list.h"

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
  if (argc == 2 && std::string(argv[1]) == "--sizes") {
    std::printf("entry=%zu node=%zu\n", sizeof(quibe::CatalogueEntry),
                sizeof(quibe::ListNode<quibe::CatalogueEntry>));
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--names") {
    quibe::bench::BoardShape shape = quibe::bench::MaximalBoard;
    if (!ReadCount(argv[2], 0, 32767, shape.areas)) return 2;
    for (const auto& area : quibe::bench::MakeBoard(shape).areas) {
      std::printf("%s\n", area.name.c_str());
    }
    return 0;
  }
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
