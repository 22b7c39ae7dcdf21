// Whole reads and writes through POSIX pipes: bytes carried in small pieces arrive whole; the
// end of the pipe ends a read; a descriptor that cannot do the transfer raises the file
// messages. A read of what has arrived gives it without waiting for more.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "TestData.h"
#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FileIO, BytesCarriedInPiecesArriveWhole) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reader(ends[0]), writer(ends[1]);
  const Bytes sent = NumberedBytes(1 << 20, 1);  // far more than a pipe holds
  std::thread feeder([&] {
    WriteAll(writer.Get(), sent);
    writer = FileDescriptor();
  });
  Bytes got(sent.size() + 100);
  const std::size_t n = ReadAll(reader.Get(), got);
  feeder.join();
  EXPECT_EQ(n, sent.size());
  got.resize(n);
  EXPECT_EQ(got, sent);
}

TEST(FileIO, ReadSomeGivesWhatHasArrivedWithoutWaitingForMore) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reader(ends[0]), writer(ends[1]);
  const Bytes sent = NumberedBytes(10, 3);
  WriteAll(writer.Get(), sent);
  // The writer stays open until the read is over, or for at most ten seconds: a read that
  // waited for a full buffer would only end when it closes.
  std::promise<void> readOver;
  std::atomic<bool> closed = false;
  std::thread holder([&, over = readOver.get_future()] {
    over.wait_for(std::chrono::seconds(10));
    closed = true;
    writer = FileDescriptor();
  });
  Bytes got(100);
  const std::size_t n = ReadSome(reader.Get(), got);
  const bool closedFirst = closed;
  readOver.set_value();
  holder.join();
  EXPECT_FALSE(closedFirst);
  ASSERT_EQ(n, sent.size());
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), got.begin()));
  EXPECT_EQ(ReadSome(reader.Get(), got), 0u);  // the end, now that the writer is gone
}

TEST(FileIO, FailuresRaiseTheFileMessages) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const FileDescriptor reader(ends[0]), writer(ends[1]);
  Bytes buffer(10);
  try {
    ReadAll(writer.Get(), buffer);
    ADD_FAILURE() << "read from the pipe's writing end";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), file_messages::kReadError);
  }
  try {
    ReadSome(writer.Get(), buffer);
    ADD_FAILURE() << "read some from the pipe's writing end";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), file_messages::kReadError);
  }
  try {
    WriteAll(reader.Get(), buffer);
    ADD_FAILURE() << "wrote to the pipe's reading end";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), file_messages::kWriteError);
  }
}

}  // namespace
