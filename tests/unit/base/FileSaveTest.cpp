// Saving a file without losing the previous one, on every system: a new file is made and an
// old one replaced only once the new contents are whole, whatever the names (UTF-8); a
// writer that fails (as on a full disk) leaves the previous file as it was and nothing
// beside it; a target that cannot be created is named as given and nothing changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "FileContents.h"
#include "ScratchFolder.h"
#include "TestData.h"
#include "base/Exception.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/FileSave.h"

namespace {

using namespace file_contents;

TEST(FileSave, MakesOrReplacesTheFileWhateverItsName) {
  const Bytes large = NumberedBytes(720 * 1024, 1);  // several writes' worth
  struct Case {
    const char* folder;
    const char* name;
    bool hadFile;
  };
  const Case cases[] = {
      {"", "merge.bmp", false},
      {"", "merge.bmp", true},
      {"\u00e9t\u00e9 \u2603", "fusion \u00e9t\u00e9.bmp", false},
      {"\u56fe\u7247", "\u5408\u5e76.bmp", true},
      {"\U0001F5BC", "\U0001F600.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name + (c.hadFile ? ", old file" : ", no old file"));
    const ScratchFolder scratch;
    const std::filesystem::path folder = PathFromUtf8(scratch / c.folder);
    std::filesystem::create_directories(folder);
    const std::string fileName = Utf8FromPath(folder / PathFromUtf8(c.name));
    if (c.hadFile) {
      ASSERT_TRUE(WriteBytes(PathFromUtf8(fileName), kOldContents));
    }
    for (const Bytes& contents : {large, kNewContents}) {
      Save(fileName, contents);
      EXPECT_EQ(ReadBytes(PathFromUtf8(fileName)), contents);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a stray file is left";
    }
  }
}

TEST(FileSave, AFailingWriterLeavesThePreviousFileAsItWas) {
  // A writer stops as WriteAll does on a full disk: with the message of a write error, after
  // writing nothing, a part, or all but the last byte.
  const Bytes contents = NumberedBytes(720 * 1024, 2);
  for (const bool hadFile : {true, false})
    for (const std::size_t written : {std::size_t{0}, std::size_t{1}, contents.size() / 2, contents.size() - 1}) {
      SCOPED_TRACE(std::to_string(written) + " bytes written" + (hadFile ? ", old file" : ", no old file"));
      const ScratchFolder folder;
      if (hadFile) {
        ASSERT_TRUE(WriteBytes(folder.Path() / "merge.bmp", kOldContents));
      }
      try {
        SaveFileSafely(folder / "merge.bmp", contents.size(), [&](NativeFile file) {
          WriteAll(file, std::span(contents).first(written));
          throw EWriteError(file_messages::kWriteError);
        });
        ADD_FAILURE() << "saved";
      } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), file_messages::kWriteError);
      }
      ExpectPreviousStateKept(folder, hadFile);
    }
}

TEST(FileSave, CannotCreateNamesTheFileAndChangesNothing) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "dir.bmp");
  ASSERT_TRUE(WriteBytes(folder.Path() / "dir.bmp" / "inside", kOldContents));
  for (const std::string& name : {folder / "dir.bmp", folder / "missing/merge.bmp", folder / "dir.bmp/inside/x.bmp"}) {
    try {
      Save(name, kNewContents);
      ADD_FAILURE() << name << " saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), file_messages::CannotCreate(name));
    }
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dir.bmp"});
  EXPECT_EQ(ReadBytes(folder.Path() / "dir.bmp" / "inside"), kOldContents);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "dir.bmp"), {}), 1);
}

}  // namespace
