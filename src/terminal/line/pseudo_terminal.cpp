#include "terminal/line/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quibe::terminal {

namespace {

constexpr unsigned short LineColumns = 80;
constexpr unsigned short LineRows = 24;

// The modes of a fresh login line, set here rather than trusted to the kernel's defaults:
// 8-bit characters never stripped, no flow control keys (a caller's Ctrl-S would freeze the
// program's output with no way he knows out), line editing with echo.
void SetLoginModes(int fd) {
  struct termios modes = {};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_iflag = ICRNL | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = (modes.c_cflag & ~(CSIZE | PARENB)) | CS8 | CREAD;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
  tcsetattr(fd, TCSANOW, &modes);
}

}  // namespace

PseudoTerminal::~PseudoTerminal() {
  if (slave_ != -1) close(slave_);
  if (master_ != -1) close(master_);
}

bool PseudoTerminal::Open(std::string& error) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master == -1) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  char path[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, path, sizeof path) != 0) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    close(master);
    return false;
  }
  const int slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave == -1) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    close(master);
    return false;
  }
  SetLoginModes(slave);
  struct winsize size = {};
  size.ws_col = LineColumns;
  size.ws_row = LineRows;
  ioctl(master, TIOCSWINSZ, &size);
  master_ = master;
  slave_ = slave;
  slavePath_ = path;
  return true;
}

}  // namespace quibe::terminal
