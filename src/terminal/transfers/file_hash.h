#pragma once

#include <string>

namespace quibe::terminal {

// The SHA-256 of the open file's bytes from its start (nettle's), in 64 lower-case hex
// digits; empty when the file cannot be read whole.
std::string Sha256OfFile(int fd);

}  // namespace quibe::terminal
