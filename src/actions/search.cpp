#include "actions/search.h"

#include <cstring>

#include "actions/menu_actions.h"
#include "catalogue/group_filter.h"
#include "catalogue/row_text.h"
#include "host/host_print.h"
#include "ui/key_input.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

constexpr int SearchTextLength = 50;            // what the caller may type
constexpr std::uint8_t SearchInputMode = 0x80;  // passed to the host's line input as it is

constexpr const char* SearchTextPrompt =
    "\x1b[0;36mE\x1b[1;37mnter \x1b[0;36ms\x1b[1;37mearch \x1b[0;36ms\x1b[1;37mtring"
    "\x1b[0;36m: ";

// The row text from the name on goes in as the argument, cut and filled to 30 bytes.
constexpr const char* MatchLineFormat =
    "\x1b[1;37m%-30.30s\xfa\xfa\x1b[0;34m(\x1b[1;37mEscape\x1b[0;34m) (\x1b[1;37mEnter"
    "\x1b[0;34m) \x1b[0;36mfor next \x1b[0;34m(\x1b[1;37mSpace\x1b[0;34m) \x1b[0;36mto toggle "
    "tag\x1b[1;37m";

constexpr const char* NotFoundMessage =
    "\x1b[1;37mS\x1b[1;31mearch \x1b[1;37ms\x1b[1;31mtring \x1b[1;33mnot \x1b[1;37mf"
    "\x1b[1;31mound.";

// Only A to Z have another case here; the accented letters of the caller's code page are
// matched exactly as they are.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(const char* text, const char* pattern, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    // A mismatch at the text's terminator ends the comparison before it reads past it.
    if (UpperAscii(text[i]) != UpperAscii(pattern[i])) return false;
  }
  return true;
}

// Shows one match on row 24 and waits for the caller's answer; false when the caller left
// the search with Escape.
bool OfferMatch(ActionContext& context, CatalogueEntry& area) {
  Host& host = context.host;
  host.MoveCursor(1, PromptRow);
  host.ClearToEndOfLine();
  HostPrint(host, MatchLineFormat, area.text + RowNameIndex);
  for (;;) {
    switch (GetKey(context)) {
      case KeyEscape:
        return false;
      case KeyEnter:
        return true;
      case KeySpace:
        area.flags ^= Tagged;
        UpdateTagLook(context, area);
        return true;
      default:
        break;  // ignored without output
    }
  }
}

}  // namespace

const char* FindNoCase(const char* text, const char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length == 0) return text;  // the empty text occurs at the start of every text
  const char first = UpperAscii(pattern[0]);
  for (const char* place = text; *place != '\0'; ++place) {
    if (UpperAscii(*place) == first && StartsWithNoCase(place, pattern, length)) return place;
  }
  return nullptr;
}

void SearchAreas(ActionContext& context, CatalogueList* list, std::int16_t groupFilter) {
  Host& host = context.host;
  host.MoveCursor(1, PromptRow);
  host.ClearToEndOfLine();
  HostPrint(host, "%s", SearchTextPrompt);

  char searchText[128] = "";
  host.InputLine(searchText, SearchTextLength, SearchInputMode);
  searchText[sizeof searchText - 1] = '\0';
  if (searchText[0] == '\0') return;

  // The whole row takes part: number, name, marks and medium word alike.
  for (CatalogueEntry* area = ThisOrNextMatch(ListFirst(list), groupFilter, Forward);
       area != nullptr; area = NextMatch(area, groupFilter, Forward)) {
    if (FindNoCase(area->text, searchText) != nullptr && !OfferMatch(context, *area)) return;
  }
  // Also after matches: the walk has reached the end of the list.
  host.MoveCursor(1, PromptRow);
  ShowMessage(context, NotFoundMessage);
}

void SearchFiles(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                 std::int16_t groupFilter) {
  ShowPrompt(context, PromptSearchMode);
  const MenuAction* action = nullptr;
  for (;;) {
    switch (GetKey(context)) {
      case KeyEscape:
        return;
      case 'A':
      case 'a':
        SearchAreas(context, list, groupFilter);
        return;
      case 'F':
      case 'f':
        action = &context.actions.FilenameAction;
        break;
      case 'K':
      case 'k':
        action = &context.actions.KeywordAction;
        break;
      default:
        break;  // ignored without output
    }
    if (action != nullptr) break;
  }
  SearchScope scope = AskSearchScope(context, groupFilter);
  if (scope == ScopeCancel) return;
  RunScopedAction(context, *action, list, chosen, groupFilter, scope);
}

}  // namespace quibe
