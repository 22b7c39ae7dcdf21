// Saves that never end, for a test to stop from outside, in the current folder through
// SaveFileSafely; each step is reported on the standard output.
// - save_until_killed write PIECES: one save of merge.bmp, written in pieces of one MiB with a
//   '.' after each; once all are written, a '!', and it waits, still inside the save.
// - save_until_killed repeat: saves merge.bmp over and over, each time 256 KiB of one byte
//   value (1, 2, ... 255, 1, ...), with a '.' after each save.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/FileIO.h"
#include "base/FileSave.h"

namespace {

void Report(char step) {
  std::fputc(step, stdout);
  std::fflush(stdout);
}

int WriteOnce(int pieces) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::uint8_t> piece(kPiece);
  for (std::size_t i = 0; i < kPiece; ++i) piece[i] = static_cast<std::uint8_t>(i * 7);
  SaveFileSafely("merge.bmp", std::uint64_t{kPiece} * static_cast<std::uint64_t>(pieces), [&](NativeFile file) {
    for (int i = 0; i < pieces; ++i) {
      WriteAll(file, piece);
      Report('.');
    }
    Report('!');
    ::Sleep(INFINITE);
  });
  return 1;
}

int Repeat() {
  std::vector<std::uint8_t> contents(256 * 1024);
  for (unsigned save = 0;; ++save) {
    std::memset(contents.data(), static_cast<int>(1 + save % 255), contents.size());
    SaveFileSafely("merge.bmp", contents.size(), [&](NativeFile file) { WriteAll(file, contents); });
    Report('.');
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "write") == 0 && std::atoi(argv[2]) > 0) return WriteOnce(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "repeat") == 0) return Repeat();
  return 2;
}
