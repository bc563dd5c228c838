// The program: the terminal host running the module.
#include "driver/module_main.h"
#include "terminal/session/host_main.h"

int main(int argc, char** argv) {
  return quibe::terminal::RunTerminalHost(argc, argv, quibe::QuibeEntry);
}
