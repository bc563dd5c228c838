// The model of the caller's screen, the strong way: the same output goes to the caller once
// as it is drawn (--plain-output) and once through the model, and libvterm renders both. At
// every point where the host flushes (each wait for a key), the two screens are the same
// cell for cell, colours, attributes and cursor included, for random runs of the module
// with random keys, for random ANSI the host's own screens might send (file screens), and
// in both character sets. Flush points are the waits the module makes (each key read, each
// line read, each "\t" that waits for Enter).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/record_codec.h"
#include "driver/module_main.h"
#include "host/caller_gone.h"
#include "terminal/line/terminal_output.h"
#include "tests/host/scripted_host.h"
#include "tests/terminal/program/screen_difference.h"
#include "tests/terminal/program/vterm_screen.h"

namespace quibe::testing {

namespace {

using terminal::Charset;
using terminal::TerminalOutput;

// The scripted host that notes where the module waits: the output up to each note is what
// the real host has sent by then.
class WaitNotingHost : public ScriptedHost {
 public:
  std::vector<std::size_t> waits;

  std::uint8_t GetCharacter() override {
    waits.push_back(output.size());
    return ScriptedHost::GetCharacter();
  }
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t tab = bytes.find('\t');
      ScriptedHost::Write(bytes.substr(0, tab == std::string_view::npos ? tab : tab + 1));
      if (tab == std::string_view::npos) return;
      waits.push_back(output.size());
      bytes.remove_prefix(tab + 1);
    }
  }
  void InputLine(char* buffer, int maxLength, std::uint8_t mode) override {
    waits.push_back(output.size());
    ScriptedHost::InputLine(buffer, maxLength, mode);
    // The real host echoes what is typed, each character after a wait of its own.
    for (const char* c = buffer; *c != '\0'; ++c) {
      if (static_cast<unsigned char>(*c) >= 0x20) output += *c;
      waits.push_back(output.size());
    }
  }
};

// One way to the caller: a TerminalOutput, with or without the model, into a pipe, and the
// terminal that shows what comes out of it.
class CallerView {
 public:
  CallerView(Charset charset, bool model) : screen_(charset == Charset::Utf8) {
    EXPECT_EQ(pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
    fcntl(pipe_[1], F_SETPIPE_SZ, 1 << 20);
    output_ = std::make_unique<TerminalOutput>(pipe_[1], charset);
    if (model) output_->ModelTheScreen();
  }
  ~CallerView() {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  CallerView(const CallerView&) = delete;
  CallerView& operator=(const CallerView&) = delete;

  TerminalOutput& Output() { return *output_; }

  // Flushes and shows what came.
  std::string Flush() {
    EXPECT_TRUE(output_->Flush());
    std::string bytes;
    char block[4096];
    ssize_t count;
    while ((count = read(pipe_[0], block, sizeof block)) > 0) {
      bytes.append(block, static_cast<std::size_t>(count));
    }
    screen_.Input(bytes);
    sent_ += bytes.size();
    return bytes;
  }
  const VtermScreen& Screen() const { return screen_; }
  std::size_t Sent() const { return sent_; }

 private:
  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalOutput> output_;
  VtermScreen screen_;
  std::size_t sent_ = 0;
};

// Bytes as a C string literal would write them, for failure messages.
std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      text += code;
    }
  }
  return text;
}

// Sends the same pieces both ways, flushing after each, and checks the screens after each.
// Returns the bytes sent plainly and through the model.
std::pair<std::size_t, std::size_t> ExpectSameScreens(const std::vector<std::string>& pieces,
                                                      Charset charset, bool hostText,
                                                      const std::string& label) {
  CallerView plain(charset, false);
  CallerView modelled(charset, true);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string sent[2];
    for (CallerView* view : {&plain, &modelled}) {
      if (hostText) {
        view->Output().Text(pieces[i]);
      } else {
        view->Output().Module(pieces[i]);
      }
      sent[view == &modelled ? 1 : 0] = view->Flush();
    }
    const std::string difference = ScreenDifference(plain.Screen(), modelled.Screen());
    if (!difference.empty()) {
      ADD_FAILURE() << label << ", after piece " << i << " of " << pieces.size() << ": "
                    << difference << "\npiece: " << Escaped(pieces[i])
                    << "\nsent plainly: " << Escaped(sent[0])
                    << "\nsent through the model: " << Escaped(sent[1]) << "\nplain:\n"
                    << plain.Screen().Screen() << "through the model:\n"
                    << modelled.Screen().Screen();
      break;
    }
  }
  return {plain.Sent(), modelled.Sent()};
}

// --- Random runs of the module, as its fuzz target makes them. ---

std::string GroupBytes() {
  return board::GroupFileBytes({{"Utilities", 0, 0, 0},
                                {"Games", 0, 0, 0},
                                {"Empty group", 0, 0, 0},
                                {"100% %s \x01\x04\x1b[2J", 0, 0, 0}});
}

std::string AreaBytes() {
  std::vector<board::AreaFields> areas;
  for (int n = 1; n <= 45; ++n) {
    board::AreaFields area;
    area.name =
        "Area " + std::to_string(n) + std::string(static_cast<std::size_t>(n * 7 % 30), 'x');
    area.groups = {static_cast<std::uint8_t>(n % 2 + 1), 0, 0, 0};
    areas.push_back(area);
  }
  areas[3].name = std::string(64, 'L');
  areas[5].name = "Rates: 100% \t\r\n";
  areas[8].cdRom = areas[8].markF = areas[8].markN = 1;
  areas[9].groups = {4, 1, 2, 0};
  areas[12].name = "Caf\x82 \xb0\xb1\xb2 \xc9\xcd\xbb";
  return board::AreaFileBytes(areas);
}

void TakeKey(std::mt19937& random, WaitNotingHost& host) {
  static constexpr const char* Letters = "HhSsEeTtGgIiAaFfKkDdUuYyNnRrQ0123456789 \r";
  static constexpr std::uint8_t Scans[] = {0x47, 0x48, 0x4B, 0x4D, 0x4F, 0x50, 0x52, 0x53, 0x49};
  const auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  switch (pick(10)) {
    case 0:
    case 1:
    case 2:
      host.Type(std::string(1, Letters[pick(std::strlen(Letters))]));
      break;
    case 3:
    case 4:
    case 5:
      host.Extended(Scans[pick(std::size(Scans))]);
      break;
    case 6:
      host.Type("\x1b").Idle(9);  // a lone Escape
      break;
    case 7:
      host.Type(std::string("\x1b[") + "ABCDHKRSZ"[pick(9)]);
      break;
    case 8:
      host.Line(std::string(pick(20), static_cast<char>('a' + pick(26))));
      break;
    default:
      host.Type("\r");
      break;
  }
}

// The module's output cut at its waits.
std::vector<std::string> RandomModuleRun(unsigned seed) {
  std::mt19937 random(seed);
  WaitNotingHost host;
  host.user.level = 10;
  WriteBytes(host.PathOf("FGROUPS.PB"), GroupBytes());
  WriteBytes(host.PathOf("FILECFG.PRO"), AreaBytes());
  std::vector<std::string> words = {host.dir.path + "\\QUIBE.PEX"};
  if (random() % 2 == 0) words.push_back("-a");
  if (random() % 4 == 0) words.push_back("-u");
  const int keys = 20 + static_cast<int>(random() % 60);
  for (int i = 0; i < keys; ++i) TakeKey(random, host);
  ModuleContext context(host);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  try {
    ModuleMain(context, static_cast<int>(words.size()), argv.data());
  } catch (const CallerGone&) {
    // The script ran out: the caller hung up.
  } catch (const std::logic_error&) {
    // The module asked for a line where the script has a key: the run stops there.
  }
  host.waits.push_back(host.output.size());
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (const std::size_t wait : host.waits) {
    pieces.push_back(host.output.substr(from, wait - from));
    from = wait;
  }
  return pieces;
}

TEST(ScreenModel, RandomRunsOfTheModuleLookTheSameThroughTheModel) {
  std::size_t plainBytes = 0;
  std::size_t modelBytes = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const std::vector<std::string> pieces = RandomModuleRun(seed);
    for (const Charset charset : {Charset::Utf8, Charset::Cp437}) {
      const auto [plain, model] = ExpectSameScreens(
          pieces, charset, false,
          "seed " + std::to_string(seed) + (charset == Charset::Utf8 ? " utf8" : " cp437"));
      plainBytes += plain;
      modelBytes += model;
    }
    if (HasFailure()) break;
  }
  // The model is there to send less: over so many runs it does.
  EXPECT_LT(modelBytes, plainBytes);
}

// --- Random ANSI of the host's own screens: a file of ANSI art shown a page at a time. ---

std::string RandomAnsi(std::mt19937& random) {
  const auto pick = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  static const char* const Colours[] = {"0",  "1",  "4",  "5",  "7",  "22",     "24",
                                        "25", "27", "30", "33", "37", "39",     "40",
                                        "44", "47", "49", "",   "2",  "38;5;1", "90"};
  static const char* const Others[] = {
      "\x1b[2J", "\x1b[K",    "\x1b[1K",     "\x1b[2K",     "\x1b[J", "\x1b[1J", "\0337",
      "\0338",   "\x1b[s",    "\0337\x1b[s", "\x1b[u\0338", "\r",     "\n",      "\b",
      "\r\n",    "\x1b[?25l", "\x1b[L",      "\x1b[3P",     "\x1b c", "\t",      "\x1b[H"};
  std::string text;
  const int parts = 1 + pick(12);
  for (int i = 0; i < parts; ++i) {
    switch (pick(8)) {
      case 0:
      case 1: {
        std::string run(static_cast<std::size_t>(1 + pick(30)), ' ');
        for (char& c : run) {
          const int kind = pick(10);
          c = kind < 7   ? static_cast<char>('a' + pick(26))
              : kind < 8 ? ' '
                         : static_cast<char>(0x80 + pick(128));
        }
        text += run;
        break;
      }
      case 2: {
        text += "\x1b[";
        const int count = pick(4);
        for (int p = 0; p < count; ++p) text += std::string(p > 0 ? ";" : "") + Colours[pick(21)];
        text += 'm';
        break;
      }
      case 3:
        text += "\x1b[" + std::to_string(1 + pick(26)) + ";" + std::to_string(1 + pick(82)) + "H";
        break;
      case 4:
        text += "\x1b[" + std::to_string(pick(30)) + "ABCD"[pick(4)];
        break;
      default:
        text += Others[pick(21)];
        break;
    }
  }
  return text;
}

TEST(ScreenModel, RandomAnsiOfTheHostsScreensLooksTheSameThroughTheModel) {
  for (unsigned seed = 1; seed <= 600; ++seed) {
    std::mt19937 random(seed);
    // A page starts as the host's pages do: a known screen.
    std::vector<std::string> pieces = {"\x1b[0;37m\x1b[2J\x1b[1;1H"};
    const int count = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) pieces.push_back(RandomAnsi(random));
    for (const Charset charset : {Charset::Utf8, Charset::Cp437}) {
      ExpectSameScreens(pieces, charset, true, "seed " + std::to_string(seed));
    }
    if (HasFailure()) break;
  }
}

}  // namespace

}  // namespace quibe::testing
