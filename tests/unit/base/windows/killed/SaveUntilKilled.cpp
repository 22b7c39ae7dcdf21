// A save that never ends, for a test to stop from outside: saves merge.bmp in the current
// folder through SaveFileSafely, writing it in pieces of one MiB and printing a '.' to its
// standard output after each; once all are written it prints '!' and waits, still inside the
// save, until it is killed.
// Usage: save_until_killed PIECES
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/FileIO.h"
#include "base/FileSave.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int pieces = std::atoi(argv[1]);
  if (pieces <= 0) return 2;
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::uint8_t> piece(kPiece);
  for (std::size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<std::uint8_t>(i * 7);
  SaveFileSafely("merge.bmp", std::uint64_t{kPiece} * static_cast<std::uint64_t>(pieces), [&](NativeFile file) {
    for (int i = 0; i < pieces; ++i) {
      WriteAll(file, piece);
      std::fputc('.', stdout);
      std::fflush(stdout);
    }
    std::fputc('!', stdout);
    std::fflush(stdout);
    ::Sleep(INFINITE);
  });
  return 1;
}
