/*
 * Checks three decisions made from how the host was started: whether it is the local console,
 * whether it serves a caller, and whether a socket caller's character set must be probed. Each
 * test is a table whose rows pair a kind of standard input with a setter that changes a fresh
 * HostOptions, so no row sees another's settings. The first two decisions are read from a return
 * value. The third changes the options in place, so its results are read back from them.
 */
#include "terminal/setup/caller_line.h"

#include <gtest/gtest.h>

#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

namespace {

TEST(LocalConsole, OnlyATerminalWithoutDropFileNodeOrTelnetIsTheLocalConsole) {
  struct Case {
    const char* what;
    StandardInput input;
    // A plain function pointer: the lambdas capture nothing and can change only the options handed
    // to them.
    void (*set)(HostOptions&);
    bool local;
  };
  const Case cases[] = {
      {"a terminal, nothing given", {true, false}, [](HostOptions&) {}, true},
      {"-L on a terminal, a node given",
       {true, false},
       [](HostOptions& o) {
         // The local flag outweighs the node. The same node on the command line without the flag,
         // further down, is no local console.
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

TEST(CallersSession, ANodeADropFileASocketOrALogMakeACallersSessionUnlessMinusL) {
  struct Case {
    const char* what;
    StandardInput input;
    void (*set)(HostOptions&);
    bool callers;
  };
  // Each row that expects true has one cause. The DOOR32.SYS row has neither terminal nor socket
  // on stdin, so the handle alone decides it.
  const Case cases[] = {
      {"a terminal, nothing given", {true, false}, [](HostOptions&) {}, false},
      {"a terminal, a node given",
       {true, false},
       [](HostOptions& o) { TakeOption(o, HostOption::Node, OptionLayer::CommandLine); },
       true},
      {"a terminal, a log", {true, false}, [](HostOptions& o) { o.logPath = "q.log"; }, true},
      {"a terminal, a drop file",
       {true, false},
       [](HostOptions& o) { o.dropFilePath = "DOOR.SYS"; },
       true},
      {"a socket on stdin", {false, true}, [](HostOptions&) {}, true},
      {"a DOOR32.SYS socket", {false, false}, [](HostOptions& o) { o.socketHandle = 5; }, true},
      {"-L with a log",
       {true, false},
       [](HostOptions& o) {
         // Without the flag, a log on a terminal makes a caller's session, as the row above shows.
         o.local = true;
         o.logPath = "q.log";
       },
       false},
  };
  for (const Case& c : cases) {
    HostOptions options;
    options.standardInput = c.input;
    c.set(options);
    EXPECT_EQ(IsCallersSession(options), c.callers) << c.what;
  }
}

TEST(SocketCharset, ACallerOnASocketWithoutDropFileIsAskedWhateverTheLocale) {
  struct Case {
    const char* what;
    StandardInput input;
    void (*set)(HostOptions&);
    bool probe;
  };
  const Case cases[] = {
      {"a socket, nothing given", {false, true}, [](HostOptions&) {}, true},
      {"a socket, the charset on the command line",
       {false, true},
       [](HostOptions& o) {
         // This row sets the charset from text, while the next only marks it as taken from the
         // configuration. Either way a chosen charset stops the probe.
         std::string error;
         ApplyHostOption(HostOption::Charset, "utf8", OptionLayer::CommandLine, "", o, error);
       },
       false},
      {"a socket, the charset in [Host]",
       {false, true},
       [](HostOptions& o) { TakeOption(o, HostOption::Charset, OptionLayer::Config); },
       false},
      {"a socket and a drop file",
       {false, true},
       [](HostOptions& o) { o.dropFilePath = "/bbs/node1/DOOR.SYS"; },
       false},
      {"a terminal", {true, false}, [](HostOptions&) {}, false},
  };
  for (const Case& c : cases) {
    HostOptions options;
    // Starting from UTF-8 gives the Cp437 check below its meaning, since only the call can have
    // changed it.
    options.charset = Charset::Utf8;  // as a locale of UTF-8 gives it
    options.standardInput = c.input;
    c.set(options);
    ApplySocketCharset(options);
    EXPECT_EQ(options.probeCharset, c.probe) << c.what;
    if (c.probe) {
      EXPECT_EQ(options.charset, Charset::Cp437) << c.what;
    }
  }
}

}  // namespace

}  // namespace quibe::terminal
