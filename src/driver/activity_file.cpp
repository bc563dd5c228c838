#include "driver/activity_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/fixed_text.h"

namespace quibe {

std::int16_t WriteActivity(Host& host, ActivityFile& activity, const char* format, ...) {
  // The slash is added whatever the directory ends with. A name past 79 characters is not
  // cut: the cut name would be some other file (another node's, say), which the run would
  // overwrite and delete at its end. Such a name is formed one byte too long to tell.
  char name[sizeof activity.path + 1];
  if (FormatText(name, sizeof name, "%s/USERDOES.%d", host.SystemDirectory(), host.NodeNumber()) >=
      sizeof activity.path) {
    activity.path[0] = '\0';
    return -1;
  }
  CopyText(activity.path, name);

  char text[516];
  std::va_list arguments;
  va_start(arguments, format);
  int formatted = std::vsnprintf(text, sizeof text, format, arguments);  // cut to fit
  va_end(arguments);
  std::size_t length = formatted < 0 ? 0 : std::strlen(text);
  // Exactly 22 bytes go to the file: a longer text is cut, a shorter one filled with blanks
  // so that no bytes past its end are written.
  if (length < ActivityTextLength) {
    std::memset(text + length, ' ', ActivityTextLength - length);
  }

  int handle = host.CreateFile(activity.path);
  if (handle == -1) {
    activity.path[0] = '\0';  // nothing of ours to remove at the end
    return -1;
  }
  // A short write counts as a failure: the file does not hold the whole text.
  if (host.WriteFile(handle, text, ActivityTextLength) != static_cast<int>(ActivityTextLength)) {
    host.CloseFile(handle);
    activity.path[0] = '\0';  // the file stays, but it is no longer ours to remove
    return -1;
  }
  host.CloseFile(handle);
  return 0;
}

std::int16_t RemoveActivity(Host& host, const ActivityFile& activity) {
  if (activity.path[0] == '\0') return 0;
  return host.RemoveFile(activity.path) == 0 ? 0 : -1;
}

}  // namespace quibe
