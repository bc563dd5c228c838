#include "driver/module_settings.h"

#include <cstring>

#include "support/fixed_text.h"

namespace quibe {
namespace {

// Reads the three settings of an action that hands its area selection to the host.
void ReadAction(Host& host, SettingsFile& file, const char* path, const char* section,
                MenuAction& action, const MenuAction& defaults) {
  ReadInt(host, file, path, section, "Function", action.Function, defaults.Function);
  ReadBool(host, file, path, section, "NoParam", action.NoParam, defaults.NoParam);
  ReadString(host, file, path, section, "Data", action.Data, defaults.Data);
}

// Receive and EditTags always hand their data over unchanged: their NoParam is never read.
void ReadPlainAction(Host& host, SettingsFile& file, const char* path, const char* section,
                     MenuAction& action, const MenuAction& defaults) {
  ReadInt(host, file, path, section, "Function", action.Function, defaults.Function);
  ReadString(host, file, path, section, "Data", action.Data, defaults.Data);
}

}  // namespace

char* BuildModuleFileName(char (&destination)[PathSize], const char* source,
                          const char* extension) {
  // The extension rule looks at the whole source; only the finished name is cut to 79
  // characters, so a long path still loses its own extension.
  std::size_t stemLength = std::strlen(source);
  const char* dot = std::strrchr(source, '.');
  if (dot != nullptr && std::strlen(dot) <= 4 && std::strpbrk(dot, "\\/") == nullptr) {
    stemLength = static_cast<std::size_t>(dot - source);
  }
  std::size_t kept = stemLength < PathSize - 1 ? stemLength : PathSize - 1;
  std::memcpy(destination, source, kept);
  destination[kept] = '\0';
  AppendText(destination, extension);
  return destination;
}

void ReadSettings(Host& host, SettingsFile& file, const char* path, ActionSettings& actions,
                  ColorSettings& colors) {
  // Each read stores its default first, so a missing file or key leaves exactly that.
  const ActionSettings defaultActions;
  ReadAction(host, file, path, "Keyword", actions.KeywordAction, defaultActions.KeywordAction);
  ReadAction(host, file, path, "Filename", actions.FilenameAction, defaultActions.FilenameAction);
  ReadAction(host, file, path, "List", actions.ListAction, defaultActions.ListAction);
  ReadAction(host, file, path, "Send", actions.SendAction, defaultActions.SendAction);
  ReadPlainAction(host, file, path, "Receive", actions.ReceiveAction, defaultActions.ReceiveAction);
  ReadPlainAction(host, file, path, "EditTags", actions.EditTagsAction,
                  defaultActions.EditTagsAction);

  const ColorSettings defaultColors;
  const char* section = "Colors";
  ReadInt(host, file, path, section, "Bracket", colors.Bracket, defaultColors.Bracket);
  ReadInt(host, file, path, section, "Digits", colors.Digits, defaultColors.Digits);
  ReadInt(host, file, path, section, "LeadDot", colors.LeadDot, defaultColors.LeadDot);
  ReadInt(host, file, path, section, "FillDot", colors.FillDot, defaultColors.FillDot);
  ReadInt(host, file, path, section, "NameText", colors.NameText, defaultColors.NameText);
  ReadInt(host, file, path, section, "TaggedText", colors.TaggedText, defaultColors.TaggedText);
  ReadInt(host, file, path, section, "FlagOne", colors.FlagOne, defaultColors.FlagOne);
  ReadInt(host, file, path, section, "FlagTwo", colors.FlagTwo, defaultColors.FlagTwo);
  ReadInt(host, file, path, section, "FlagThree", colors.FlagThree, defaultColors.FlagThree);
}

}  // namespace quibe
