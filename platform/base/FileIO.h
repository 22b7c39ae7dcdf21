#pragma once
// Opening a file for reading, and whole reads and writes through an open file. A call the
// system interrupts is made again and a short count is carried on, so a caller sees the whole
// transfer, the end of the file, or an error. File names are UTF-8 on every system.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/FileHandle.h"
#include "base/NativeFile.h"

// A file open for reading: a regular file with the size it had when it was opened, or a
// stream that tells no size (a pipe, a device).
struct ReadableFile {
  FileHandle handle;
  bool regular = false;
  std::uint64_t size = 0;  // of a regular file
};

// Opens fileName for reading. Raises EFOpenError "Cannot open file <fileName>" when it is
// missing, a folder, or cannot be read.
ReadableFile OpenForReading(const std::string& fileName);

// Reads from file's position into out until it is full or the file ends; returns how many
// bytes were read. Raises EReadError "Stream read error" when reading fails.
std::size_t ReadAll(NativeFile file, std::span<std::uint8_t> out);
// The same from offset, leaving file's position alone.
std::size_t ReadAllAt(NativeFile file, std::span<std::uint8_t> out, std::uint64_t offset);
// Reads what file has to give now into out, waiting for the first byte: at most out.size()
// bytes, 0 only at the end of the file (or for an empty out). Raises EReadError "Stream read
// error" when reading fails.
std::size_t ReadSome(NativeFile file, std::span<std::uint8_t> out);
// Writes all of bytes at file's position. Raises EWriteError "Stream write error" when
// writing fails or stops short.
void WriteAll(NativeFile file, std::span<const std::uint8_t> bytes);
