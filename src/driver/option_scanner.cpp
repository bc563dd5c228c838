#include "driver/option_scanner.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "host/host_print.h"

namespace quibe {
namespace {

// Reports a bad option on the caller's terminal, with the module's path (argument word 0)
// shown whole as the program's name.
void ReportOption(const OptionScanner& scanner, Host& host, const char* const* argv,
                  const char* problem, char letter) {
  if (scanner.errors == 0) return;
  HostPrint(host, "%s: %s -- '%c'\n", argv[0], problem, letter);
}

void StartNextWord(OptionScanner& scanner) {
  ++scanner.index;
  scanner.position = 1;
}

}  // namespace

std::int16_t NextOption(OptionScanner& scanner, Host& host, int argc, const char* const* argv,
                        const char* optionText) {
  if (scanner.position == 1) {
    if (scanner.index >= argc) return -1;
    const char* word = argv[scanner.index];
    if (word[0] != '-' && word[0] != '/') return -1;  // the options end at the first other word
    if (word[1] == '\0') return -1;                   // a lone lead ends them too
    if (std::strcmp(word, "--") == 0) {
      ++scanner.index;  // "--" ends them and is itself passed over
      return -1;
    }
  }

  const char* word = argv[scanner.index];
  char letter = word[scanner.position];
  scanner.letter = static_cast<unsigned char>(letter);
  const char* known = letter == ':' ? nullptr : std::strchr(optionText, letter);
  if (known == nullptr) {
    ReportOption(scanner, host, argv, "unknown option", letter);
    StartNextWord(scanner);  // the rest of the word is dropped, even when it holds options
    return '?';
  }

  if (known[1] == ':') {
    if (word[scanner.position + 1] != '\0') {
      scanner.argument = word + scanner.position + 1;
      StartNextWord(scanner);
    } else if (scanner.index + 1 < argc) {
      // The whole next word is the argument, whatever it begins with.
      scanner.argument = argv[scanner.index + 1];
      scanner.index += 2;
      scanner.position = 1;
    } else {
      ReportOption(scanner, host, argv, "option requires an argument", letter);
      scanner.argument = nullptr;
      StartNextWord(scanner);  // now at the argument count: the next call returns -1
      return '?';
    }
    return scanner.letter;
  }

  scanner.argument = nullptr;
  // The position is 8 bits wide; a word too long for it has its remaining letters dropped
  // rather than read again from the start.
  if (word[scanner.position + 1] == '\0' ||
      scanner.position == std::numeric_limits<std::uint8_t>::max()) {
    StartNextWord(scanner);
  } else {
    ++scanner.position;
  }
  return scanner.letter;
}

void ReadRunOptions(OptionScanner& scanner, Host& host, int argc, const char* const* argv,
                    RunOptions& options) {
  for (;;) {
    std::int16_t option = NextOption(scanner, host, argc, argv, ModuleOptionText);
    if (option == -1) return;
    // Both cases of a letter act alike; '?' and anything else have been reported or mean
    // nothing here.
    switch (std::tolower(option)) {
      case 'f':
        options.settingsPath = scanner.argument;  // the last f wins
        break;
      case 'a':
        options.SkipGroups = true;
        break;
      case 'g':
        options.GroupsOnly = true;
        options.ChooseOnly = true;
        break;
      case 'c':
        options.ChooseOnly = true;
        break;
      case 'n':
        options.groupFilter = LeadingNumber(scanner.argument);  // the last n wins
        break;
      case 'u':
        options.ShowActivity = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace quibe
