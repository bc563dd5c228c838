/*
 * Hands the command line to RunTerminalHost, whose result becomes the exit status.
 */
#include "host/terminal/host_main.h"

int main(int argc, char** argv) { return quibe::terminal::RunTerminalHost(argc, argv); }
