// Saving a file without losing the previous one, as POSIX systems have it: the target keeps
// its permissions and any symbolic link; a full disk or a file size limit changes nothing; a
// read-only file cannot be created; a folder the user may not write is written in place when
// the file may be; a process killed while writing leaves no stray file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AsUnprivilegedUser.h"
#include "FileContents.h"
#include "FileSizeLimit.h"
#include "ScratchFolder.h"
#include "TestData.h"
#include "base/Exception.h"
#include "base/FileMessages.h"

namespace {

using namespace file_contents;

// Several writes' worth of bytes.
Bytes Large() { return NumberedBytes(720 * 1024, 3); }

TEST(FileSave, ReplacesTheFileKeepingItsPermissions) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "merge.bmp", kOldContents);
  chmod((folder / "merge.bmp").c_str(), 0640);
  Save(folder / "merge.bmp", kNewContents);
  struct stat st{};
  ASSERT_EQ(stat((folder / "merge.bmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), kNewContents);
}

TEST(FileSave, WritesThroughASymbolicLink) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "real.bmp", kOldContents);
  std::filesystem::create_symlink("real.bmp", folder.Path() / "link.bmp");
  Save(folder / "link.bmp", kNewContents);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.bmp"));
  EXPECT_EQ(ReadBytes(folder.Path() / "real.bmp"), kNewContents);
}

TEST(FileSave, FailedWriteLeavesThePreviousFileAsItWas) {
  const Bytes contents = Large();
  const std::uint64_t size = contents.size();
  for (const bool hadFile : {true, false})
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, static_cast<rlim_t>(size / 2), static_cast<rlim_t>(size - 1)}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + (hadFile ? ", old file" : ", no old file"));
      const ScratchFolder folder;
      if (hadFile) WriteBytes(folder.Path() / "merge.bmp", kOldContents);
      try {
        const FileSizeLimit lowered(limit);
        Save(folder / "merge.bmp", contents);
        ADD_FAILURE() << "saved";
      } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), file_messages::kWriteError);
      }
      ExpectPreviousStateKept(folder, hadFile);
    }
}

TEST(FileSave, ReadOnlyFileCannotBeCreatedAndStays) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "merge.bmp", kOldContents);
  // Only the file stops the save: anyone may create and rename files in the folder.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod((folder / "merge.bmp").c_str(), 0444), 0);
  {
    const AsUnprivilegedUser unprivileged;
    EXPECT_THROW(Save(folder / "merge.bmp", kNewContents), EFCreateError);
  }
  EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), kOldContents);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
}

TEST(FileSave, ReadOnlyFolderHoldingAWritableFileIsWrittenInPlace) {
  const Bytes encoded = Large();
  const Bytes longer(encoded.size() * 2, 'o');
  struct Case {
    const char* what;
    Bytes old;
    rlim_t limit;  // RLIM_INFINITY: no limit
    bool saves;
  };
  const Case cases[] = {
      {"shorter old file", kOldContents, RLIM_INFINITY, true},
      {"longer old file is cut to the new size", longer, RLIM_INFINITY, true},
      {"no room for the new file", kOldContents, encoded.size() / 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder folder;
    WriteBytes(folder.Path() / "merge.bmp", c.old);
    ASSERT_EQ(chmod((folder / "merge.bmp").c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    {
      const AsUnprivilegedUser unprivileged;
      const FileSizeLimit lowered(c.limit);
      if (c.saves)
        EXPECT_NO_THROW(Save(folder / "merge.bmp", encoded));
      else
        EXPECT_THROW(Save(folder / "merge.bmp", encoded), EWriteError);
    }
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), c.saves ? encoded : c.old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  }
}

TEST(FileSave, NewFileGetsThePermissionsTheMaskLeavesAndTheMaskStays) {
  for (const mode_t mask : {mode_t{027}, mode_t{002}, mode_t{077}}) {
    const ScratchFolder folder;
    const mode_t previous = umask(mask);
    Save(folder / "merge.bmp", kNewContents);
    const mode_t after = umask(previous);
    EXPECT_EQ(after, mask);
    struct stat st{};
    ASSERT_EQ(stat((folder / "merge.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
  }
}

TEST(FileSaveDeathTest, ProcessKilledWhileWritingLeavesNoStrayFile) {
  const ScratchFolder folder;
  WriteBytes(folder.Path() / "merge.bmp", kOldContents);
  const Bytes contents = Large();
  // Writing past the file size limit ends the process with SIGXFSZ halfway through the file.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = contents.size() / 2;
        setrlimit(RLIMIT_FSIZE, &limit);
        Save(folder / "merge.bmp", contents);
        std::exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadBytes(folder.Path() / "merge.bmp"), kOldContents);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
}

}  // namespace
