// Opening files for reading and reading them whole: a regular file tells its size and reads at
// an offset without moving its position; whatever the file's or its folders' names (UTF-8 on
// every system), it opens; a file that is missing or a folder cannot be opened, and the
// message names it as it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileContents.h"
#include "ScratchFolder.h"
#include "TestData.h"
#include "base/Exception.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"

namespace {

using namespace file_contents;

TEST(FileIO, ReadAtAnOffsetLeavesThePositionAlone) {
  const ScratchFolder folder;
  const Bytes file = NumberedBytes(5000, 2);
  ASSERT_TRUE(WriteBytes(folder.Path() / "file", file));
  const ReadableFile in = OpenForReading(folder / "file");
  EXPECT_TRUE(in.regular);
  EXPECT_EQ(in.size, file.size());
  Bytes part(1000);
  EXPECT_EQ(ReadAllAt(in.handle.Get(), part, 4500), 500u);
  EXPECT_TRUE(std::equal(file.begin() + 4500, file.end(), part.begin()));
  EXPECT_EQ(ReadAllAt(in.handle.Get(), part, 6000), 0u);  // past the end
  EXPECT_EQ(ReadAll(in.handle.Get(), part), 1000u);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), file.begin()));
}

TEST(FileIO, FilesOpenWhateverTheirNames) {
  // Latin letters with accents, a character in no code page of Western Europe, Chinese, a
  // character outside the Basic Multilingual Plane (two UTF-16 units), spaces and dots.
  const char* const names[] = {
      "plain.bmp",
      "Dossier d\u2019\u00e9t\u00e9/fond \u00e9cran.bmp",
      "\u0420\u0438\u0441\u0443\u043d\u043a\u0438/\u2603 snow.bmp",
      "\u56fe\u7247/\u80cc\u666f.bmp",
      "\U0001F5BC frames/\U0001F600.bmp",
      "a.b c/.d e..bmp",
  };
  const ScratchFolder folder;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = PathFromUtf8(folder / name);
    std::filesystem::create_directories(path.parent_path());
    const Bytes bytes = NumberedBytes(300, static_cast<std::uint32_t>(std::string(name).size()));
    ASSERT_TRUE(WriteBytes(path, bytes));
    const ReadableFile in = OpenForReading(folder / name);
    EXPECT_TRUE(in.regular);
    Bytes got(bytes.size() + 1);
    got.resize(ReadAll(in.handle.Get(), got));
    EXPECT_EQ(got, bytes);
  }
}

TEST(FileIO, WhatCannotBeOpenedIsNamedAsGiven) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder.bmp");
  ASSERT_TRUE(WriteBytes(folder.Path() / "file", {1, 2, 3}));
  for (const std::string& name : {folder / "missing.bmp", folder / "folder.bmp", folder / "no such folder/x.bmp",
                                  folder / "file/x.bmp", folder / "\u00e9t\u00e9.bmp", std::string()}) {
    try {
      OpenForReading(name);
      ADD_FAILURE() << "opened " << name;
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), file_messages::CannotOpen(name));
    }
  }
}

}  // namespace
