// A named pipe on POSIX systems: a FIFO in a scratch folder; SIGPIPE is ignored while it is
// there, so that writing to it once the reader is gone fails instead of ending the program.
#include "TestNamedPipe.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <stdexcept>

#include "ScratchFolder.h"

struct TestNamedPipe::System {
  ScratchFolder folder;
  void (*previousHandler)(int) = nullptr;
};

TestNamedPipe::TestNamedPipe() : system_(std::make_unique<System>()), name_(system_->folder / "back.bmp") {
  if (::mkfifo(name_.c_str(), 0600) != 0) throw std::runtime_error("cannot make a named pipe " + name_);
  system_->previousHandler = std::signal(SIGPIPE, SIG_IGN);
}

TestNamedPipe::~TestNamedPipe() { std::signal(SIGPIPE, system_->previousHandler); }

FileHandle TestNamedPipe::OpenWriter() { return FileHandle(::open(name_.c_str(), O_WRONLY | O_CLOEXEC)); }
