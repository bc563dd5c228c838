// The telnet layer: random bytes from the client, negotiations and sub-negotiations among
// them, read whole and in random pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "terminal/wire/telnet.h"

namespace quibe::fuzzing {
namespace {

using terminal::TelnetFilter;

struct Reading {
  std::string data;
  std::string replies;
  std::vector<bool> host;
  std::vector<bool> client;
  bool operator==(const Reading&) const = default;
};

Reading Read(const std::string& bytes, const std::vector<std::size_t>& pieces) {
  TelnetFilter filter;
  Reading reading;
  filter.Opening();
  std::size_t at = 0;
  for (std::size_t piece : pieces) {
    if (at >= bytes.size()) break;
    filter.Receive(std::string_view(bytes).substr(at, piece), reading.data, reading.replies);
    at += piece;
  }
  if (at < bytes.size()) {
    filter.Receive(std::string_view(bytes).substr(at), reading.data, reading.replies);
  }
  for (int option = 0; option < 256; ++option) {
    reading.host.push_back(filter.HostDoes(static_cast<std::uint8_t>(option)));
    reading.client.push_back(filter.ClientDoes(static_cast<std::uint8_t>(option)));
  }
  return reading;
}

// Replies are whole negotiations: IAC, WILL, WONT, DO or DONT, and an option.
bool WellFormedReplies(const std::string& replies) {
  if (replies.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < replies.size(); i += 3) {
    const auto verb = static_cast<std::uint8_t>(replies[i + 1]);
    if (static_cast<std::uint8_t>(replies[i]) != TelnetFilter::Iac) return false;
    if (verb < TelnetFilter::Will || verb > TelnetFilter::Dont) return false;
  }
  return true;
}

}  // namespace
}  // namespace quibe::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quibe::fuzzing;
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> pieces;
  const int count = input.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < count; ++i)
    pieces.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 64));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  // However the bytes are split between reads, the filter reads the same.
  const Reading whole = Read(bytes, {});
  FUZZ_CHECK(Read(bytes, pieces) == whole);
  FUZZ_CHECK(whole.data.size() <= bytes.size());
  // Each answer stands for a negotiation of three bytes: no input makes the host chatter.
  FUZZ_CHECK(whole.replies.size() <= bytes.size());
  FUZZ_CHECK(WellFormedReplies(whole.replies));

  // The caller's own bytes, escaped as the client sends them, come through unchanged, but
  // for the NUL of a CR NUL.
  std::string escaped;
  quibe::terminal::AppendTelnetEscaped(bytes, escaped);
  const Reading plain = Read(escaped, pieces);
  FUZZ_CHECK(plain.replies.empty());
  std::string undone;
  bool afterCarriageReturn = false;
  for (char c : bytes) {
    if (c == '\0' && afterCarriageReturn) {
      afterCarriageReturn = false;
      continue;
    }
    undone += c;
    afterCarriageReturn = c == '\r';
  }
  FUZZ_CHECK(plain.data == undone);
  return 0;
}
