// The readers of the BBSes' own configurations: random file text or records. The first byte
// picks the reader; the rest is the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/enigma_import.h"
#include "board/hjson_reader.h"
#include "board/mystic_access.h"
#include "board/mystic_import.h"
#include "board/synchronet_access.h"
#include "board/synchronet_import.h"
#include "fuzz/fuzz_host.h"

namespace {

using namespace quibe::board;

// Every area has a code the result file can carry, and access only as the mapping allows.
void CheckBoard(const BoardImport& board) {
  // Area numbers count from 1, so the highest valid number equals the number of area records.
  for (const auto& [number, code] : board.Codes()) {
    FUZZ_CHECK(number >= 1 && static_cast<std::size_t>(number) <= board.Records().areas.size());
    FUZZ_CHECK(IsAreaCode(code));
  }
  for (const auto& [number, library] : board.Records().libraries) {
    // The cast would turn a negative number into a huge one, so this upper bound rejects that as
    // well.
    FUZZ_CHECK(static_cast<std::size_t>(number) <= board.Records().areas.size());
    FUZZ_CHECK(!library.files.empty());
  }
}

void CheckAccess(const MappedAccess& access) {
  // A reason is given exactly when the mapping fails: a mapped result with a reason breaks the
  // rule just as an unmapped one without it does.
  FUZZ_CHECK(access.mapped == access.why.empty());
  if (!access.mapped) FUZZ_CHECK(access.level == 0 && access.requiredFlags == 0);
  // A flag both required and forbidden would make a condition that no caller can meet.
  FUZZ_CHECK((access.requiredFlags & access.forbiddenFlags) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      HjsonValue root;
      std::string error;
      // The reader is run by itself first, since its only promise on failure is a message; the
      // importer then gets the same text.
      if (!ReadHjson(text, root, error)) FUZZ_CHECK(!error.empty());
      BoardImport board("enigma");
      // Refuses each include, so the outcome depends on the input bytes alone and not on files of
      // the machine.
      const IncludeReader none = [](const std::string&, std::string&) { return false; };
      if (ImportEnigma(text, "/cfg", none, board, error)) CheckBoard(board);
      break;
    }
    case 1: {
      BoardImport board("synchronet");
      std::string error;
      if (ImportSynchronet(text, "", "/sbbs/ctrl", board, error)) CheckBoard(board);
      break;
    }
    case 2: {
      BoardImport board("mystic");
      // One input serves as two files: 5 bytes are split into 2 and 3. The import's outcome is not
      // consulted here, so the board is checked after every run.
      const std::size_t half = text.size() / 2;
      ImportMystic(text.substr(0, half), text.substr(half), board);
      CheckBoard(board);
      break;
    }
    default: {
      // The same text goes through all three access mappings, whose results must keep the same
      // rules.
      CheckAccess(MapSynchronetArs(text));
      const MysticAccess mystic = MapMysticAcs(text);
      CheckAccess(mystic.access);
      // A condition that could not be mapped must not leave groups behind from the part already
      // read.
      if (!mystic.access.mapped) FUZZ_CHECK(mystic.groups.empty());
      CheckAccess(MapEnigmaAcs(text));
      break;
    }
  }
  return 0;
}
