#pragma once
// What the file tests save, write and read: an old and a new content, whole files written and
// read through the standard library, a save of given bytes, and the check after a failed save.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "base/FileIO.h"
#include "base/FileSave.h"

namespace file_contents {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kOldContents = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
inline const Bytes kNewContents = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};

// Reads a whole file; nothing when it cannot be read.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a whole file; false when it cannot be written.
inline bool WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// Saves contents as fileName (UTF-8) through SaveFileSafely.
inline void Save(const std::string& fileName, const Bytes& contents) {
  SaveFileSafely(fileName, contents.size(), [&](NativeFile file) { WriteAll(file, contents); });
}

// After a save that failed: the folder holds merge.bmp with the old contents when it had it,
// and nothing at all when it did not (no temporary file left behind either way).
inline void ExpectPreviousStateKept(const ScratchFolder& folder, bool hadFile) {
  if (hadFile) {
    EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), kOldContents);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  } else {
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
  }
}

}  // namespace file_contents
