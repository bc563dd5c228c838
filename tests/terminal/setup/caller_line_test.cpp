#include "terminal/setup/caller_line.h"

#include <gtest/gtest.h>

namespace quibe::terminal {

namespace {

TEST(LocalConsole, OnlyATerminalWithoutDropFileNodeOrTelnetIsTheLocalConsole) {
  struct Case {
    const char* what;
    StandardInput input;
    void (*set)(HostOptions&);
    bool local;
  };
  const Case cases[] = {
      {"a terminal, nothing given", {true, false}, [](HostOptions&) {}, true},
      {"-L on a terminal, a node given",
       {true, false},
       [](HostOptions& o) {
         o.local = true;
         TakeOption(o, HostOption::Node, OptionLayer::CommandLine);
       },
       true},
      {"a socket on stdin", {false, true}, [](HostOptions&) {}, false},
      {"a pipe on stdin", {false, false}, [](HostOptions&) {}, false},
      {"a terminal with --telnet", {true, false}, [](HostOptions& o) { o.telnet = true; }, false},
      {"a terminal with a drop file",
       {true, false},
       [](HostOptions& o) { o.dropFilePath = "/bbs/node1/DOOR.SYS"; },
       false},
      {"a DOOR32.SYS socket", {true, false}, [](HostOptions& o) { o.socketHandle = 5; }, false},
      {"a terminal, the node on the command line",
       {true, false},
       [](HostOptions& o) { TakeOption(o, HostOption::Node, OptionLayer::CommandLine); },
       false},
      {"a terminal, the node in [Host]",
       {true, false},
       [](HostOptions& o) { TakeOption(o, HostOption::Node, OptionLayer::Config); },
       false},
  };
  for (const Case& c : cases) {
    HostOptions options;
    options.standardInput = c.input;
    c.set(options);
    EXPECT_EQ(IsLocalConsole(options), c.local) << c.what;
  }
}

}  // namespace

}  // namespace quibe::terminal
