#include "driver/module_main.h"

#include <cstring>

#include "catalogue/area_loader.h"
#include "catalogue/group_loader.h"
#include "driver/main_loop.h"
#include "host/caller_gone.h"
#include "host/host_print.h"
#include "support/fixed_text.h"
#include "ui/key_input.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

// The end of every run that got past installing the key hook. It runs once, on the normal
// way out or while a CallerGone unwinds through the module, so the lists are freed, the hook
// is removed and the activity file is deleted however the caller left.
class EndSequence {
 public:
  explicit EndSequence(ModuleContext& context) : context_(context) {}
  EndSequence(const EndSequence&) = delete;
  EndSequence& operator=(const EndSequence&) = delete;
  ~EndSequence() { Run(); }

  std::int16_t Finish(std::int16_t result) {
    Run();
    return result;
  }

 private:
  void Run() {
    if (done_) return;
    done_ = true;
    // A list that was never created is null, and destroying null does nothing.
    ListDestroy(context_.groups);
    ListDestroy(context_.areas);
    context_.groups = context_.areas = nullptr;
    RemoveKeyHook(context_);
    try {
      HostPrint(context_.host, "%s", ScreenReset);
    } catch (const CallerGone&) {
      // The caller is already gone; the rest of the end still has to happen.
    }
    if (context_.options.ShowActivity) RemoveActivity(context_.host, context_.activity);
  }

  ModuleContext& context_;
  bool done_ = false;
};

void RefuseWithoutAnsi(Host& host) {
  HostPrint(host, "%s", "The Quibe requires an ANSI terminal.\n");
  HostPrint(host, "%s", "Please, enable your ANSI emulation and try again.\n");
  HostPrint(host, "%s", "Press (Enter) to continue...");
  HostPrint(host, "%s", "\t");
}

}  // namespace

std::int16_t ModuleMain(ModuleContext& context, int argc, const char* const* argv) {
  Host& host = context.host;
  UserRecord& user = host.User();
  if ((user.optionFlags & UserAnsi) == 0) {
    RefuseWithoutAnsi(host);
    return 1;
  }
  user.optionFlags |= UserInExtension;
  // A system directory longer than 79 characters is cut; the loaders then find no files and
  // the run ends as it does for a missing catalogue.
  CopyText(context.systemPath, host.SystemDirectory());
  ReadRunOptions(context.scanner, host, argc, argv, context.options);
  if (context.options.ShowActivity) WriteActivity(host, context.activity, "%s", ActivityText);

  const char* modulePath = argc > 0 ? argv[0] : "";
  if (context.options.settingsPath != nullptr) {
    // A path longer than 79 characters is not cut, since the cut name would be some other
    // file: it names no file, and the settings keep their defaults.
    if (std::strlen(context.options.settingsPath) < sizeof context.settingsPath) {
      CopyText(context.settingsPath, context.options.settingsPath);
    }
  } else {
    BuildModuleFileName(context.settingsPath, modulePath, ".INI");
  }
  BuildModuleFileName(context.helpPath, modulePath, ".HLP");
  ReadSettings(host, context.settingsFile, context.settingsPath, context.actions, context.colors);
  context.taggedCount = 0;

  InstallKeyHook(context);
  EndSequence end(context);

  const RunOptions& options = context.options;
  if (!options.SkipGroups) {
    context.groups = ListCreate<CatalogueEntry>(context.memory);
    if (context.groups == nullptr) return end.Finish(1);
    if (LoadGroups(context, context.groups) == -1) return end.Finish(0);
  }
  if (!options.GroupsOnly) {
    context.areas = ListCreate<CatalogueEntry>(context.memory);
    if (context.areas == nullptr) return end.Finish(1);
    if (LoadAreas(context, context.areas) == -1) return end.Finish(0);
  }
  // The options a and g together leave neither list to show: the run ends at once.
  if (options.SkipGroups && options.GroupsOnly) return end.Finish(0);

  RunMainLoop(context);
  return end.Finish(0);
}

int QuibeEntry(Host& host, int argc, const char* const* argv) {
  ModuleContext context(host);
  ModuleMain(context, argc, argv);
  return 0;
}

}  // namespace quibe
