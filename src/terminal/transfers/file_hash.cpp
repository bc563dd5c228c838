/*
 * Hashes an open file in blocks of 64 KiB, so memory use does not grow with the file.
 */
#include "terminal/transfers/file_hash.h"

#include <nettle/sha2.h>
#include <unistd.h>

#include <cerrno>

namespace quibe::terminal {

std::string Sha256OfFile(int fd) {
  sha256_ctx context;
  sha256_init(&context);
  unsigned char block[65536];
  off_t at = 0;
  for (;;) {
    // Reading at an explicit offset leaves the descriptor's own position where it was.
    const ssize_t got = pread(fd, block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "";
    if (got == 0) break;
    sha256_update(&context, static_cast<std::size_t>(got), block);
    at += got;
  }
  unsigned char digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    // The high half goes first: 0x3F becomes "3f".
    hex += Hex[byte >> 4];
    hex += Hex[byte & 0x0F];
  }
  return hex;
}

}  // namespace quibe::terminal
