// The faults of Merge that Windows users meet: merge.bmp held open by another program that
// shares it with nobody, and merge.bmp marked read-only.

#include "MergeFaults.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/FileMessages.h"

namespace fs = std::filesystem;

namespace {

// A file open as another program would hold it: for reading and writing, shared with nobody.
class ExclusiveOpen {
 public:
  explicit ExclusiveOpen(const fs::path& file) {
    _wsopen_s(&fd_, file.c_str(), _O_RDWR | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
  }
  ~ExclusiveOpen() {
    if (fd_ >= 0) _close(fd_);
  }
  ExclusiveOpen(const ExclusiveOpen&) = delete;
  ExclusiveOpen& operator=(const ExclusiveOpen&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::vector<Fault> SystemMergeFaults() {
  return {
      {"MergeBmpLockedByAnotherProgram", file_messages::CannotCreate("merge.bmp") + ".",
       [](DemoHarness& demo, std::size_t) {
         auto held = std::make_shared<ExclusiveOpen>(demo.Folder() / "merge.bmp");
         EXPECT_TRUE(held->Held());
         return std::function<void()>([held]() mutable { held.reset(); });
       }},
      {"MergeBmpReadOnly", file_messages::CannotCreate("merge.bmp") + ".",
       [](DemoHarness& demo, std::size_t) {
         // Windows keeps one bit for it, the read-only attribute, which taking every write
         // permission away sets.
         const fs::path file = demo.Folder() / "merge.bmp";
         fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return std::function<void()>([file] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); });
       }},
  };
}
