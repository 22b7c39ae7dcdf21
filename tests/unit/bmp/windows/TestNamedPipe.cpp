// A named pipe on Windows: the server end of a pipe in the pipe namespace (\\.\pipe\...),
// outbound, one instance, with a small buffer so that a writer waits for its reader as it
// does on POSIX systems. Opening the writer is waiting for the reader's connection.
#include "TestNamedPipe.h"

#include <windows.h>

#include <random>
#include <stdexcept>

struct TestNamedPipe::System {
  FileHandle server;
};

namespace {

std::string UniquePipeName() {
  std::mt19937 random{std::random_device{}()};
  return "\\\\.\\pipe\\quenmark-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(random());
}

}  // namespace

TestNamedPipe::TestNamedPipe() : system_(std::make_unique<System>()), name_(UniquePipeName()) {
  const std::wstring wide(name_.begin(), name_.end());  // ASCII
  system_->server = FileHandle(
      ::CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
  if (!system_->server.Valid()) throw std::runtime_error("cannot make a named pipe " + name_);
}

TestNamedPipe::~TestNamedPipe() = default;

FileHandle TestNamedPipe::OpenWriter() {
  // ERROR_PIPE_CONNECTED: the reader came first.
  if (!::ConnectNamedPipe(system_->server.Get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
    return FileHandle();
  return std::move(system_->server);
}
