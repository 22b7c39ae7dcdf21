// Whole reads and writes through Windows pipes and devices: bytes carried in small pieces
// arrive whole; the writer's going ends a read; a handle that cannot do the transfer raises
// the file messages. A read of what has arrived gives it without waiting for more. A device
// opens as a stream, and another program's lock keeps a file from being opened.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "FileContents.h"
#include "ScratchFolder.h"
#include "base/Exception.h"
#include "base/FileHandle.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"

namespace {

using namespace file_contents;

struct Pipe {
  FileHandle reader, writer;
};

// An anonymous pipe that holds size bytes at most.
Pipe MakePipe(DWORD size) {
  HANDLE reader = nullptr, writer = nullptr;
  if (!::CreatePipe(&reader, &writer, nullptr, size)) return {};
  return {FileHandle(reader), FileHandle(writer)};
}

Bytes Numbered(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(FileIOWindows, BytesCarriedInPiecesArriveWhole) {
  Pipe pipe = MakePipe(4096);
  ASSERT_TRUE(pipe.reader.Valid());
  const Bytes sent = Numbered(1 << 20);  // far more than the pipe holds
  std::thread feeder([&] {
    WriteAll(pipe.writer.Get(), sent);
    pipe.writer = FileHandle();
  });
  Bytes got(sent.size() + 100);
  const std::size_t n = ReadAll(pipe.reader.Get(), got);
  feeder.join();
  EXPECT_EQ(n, sent.size());
  got.resize(n);
  EXPECT_EQ(got, sent);
}

TEST(FileIOWindows, ReadSomeGivesWhatHasArrivedWithoutWaitingForMore) {
  Pipe pipe = MakePipe(4096);
  ASSERT_TRUE(pipe.reader.Valid());
  const Bytes sent = Numbered(10);
  WriteAll(pipe.writer.Get(), sent);
  // The writer stays open until the read is over, or for at most ten seconds: a read that
  // waited for a full buffer would only end when it closes.
  std::promise<void> readOver;
  std::atomic<bool> closed = false;
  std::thread holder([&, over = readOver.get_future()] {
    over.wait_for(std::chrono::seconds(10));
    closed = true;
    pipe.writer = FileHandle();
  });
  Bytes got(100);
  const std::size_t n = ReadSome(pipe.reader.Get(), got);
  const bool closedFirst = closed;
  readOver.set_value();
  holder.join();
  EXPECT_FALSE(closedFirst);
  ASSERT_EQ(n, sent.size());
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), got.begin()));
  EXPECT_EQ(ReadSome(pipe.reader.Get(), got), 0u);  // the end, now that the writer is gone
}

TEST(FileIOWindows, FailuresRaiseTheFileMessages) {
  const Pipe pipe = MakePipe(4096);
  ASSERT_TRUE(pipe.reader.Valid());
  Bytes buffer(10);
  try {
    ReadAll(pipe.writer.Get(), buffer);
    ADD_FAILURE() << "read from the pipe's writing end";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), file_messages::kReadError);
  }
  try {
    ReadSome(pipe.writer.Get(), buffer);
    ADD_FAILURE() << "read some from the pipe's writing end";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), file_messages::kReadError);
  }
  try {
    WriteAll(pipe.reader.Get(), buffer);
    ADD_FAILURE() << "wrote to the pipe's reading end";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), file_messages::kWriteError);
  }
}

TEST(FileIOWindows, ADeviceOpensAsAStream) {
  const ReadableFile nul = OpenForReading("NUL");
  EXPECT_FALSE(nul.regular);
  Bytes buffer(10);
  EXPECT_EQ(ReadSome(nul.handle.Get(), buffer), 0u);
}

TEST(FileIOWindows, AFileAnotherProgramHoldsWithoutSharingCannotBeOpened) {
  const ScratchFolder folder;
  ASSERT_TRUE(WriteBytes(folder.Path() / "back.bmp", kOldContents));
  const FileHandle held(::CreateFileW((folder.Path() / "back.bmp").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.Valid());
  try {
    OpenForReading(folder / "back.bmp");
    ADD_FAILURE() << "opened";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), file_messages::CannotOpen(folder / "back.bmp"));
  }
}

}  // namespace
