// Saving a file without losing the previous one, as Windows has it: a target that is
// read-only or that another program holds open, or in a folder where no file may be made,
// cannot be created and stays as it was, whichever step of the save finds it out; a failed
// flush is a write error; no temporary file is left behind either way. A replaced file keeps its attributes, a new one
// is not hidden, and a device is written in place.
#include <aclapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileContents.h"
#include "ScratchFolder.h"
#include "base/Exception.h"
#include "base/FileHandle.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/FileSave.h"

namespace {

using namespace file_contents;

// Opens path as another program would, letting others do only what share allows.
FileHandle HoldOpen(const std::filesystem::path& path, DWORD share) {
  return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Keeps everyone from making files in folder, by a denying entry in its security (files in it
// may still be written, replaced and deleted); false where the system does not hold programs to
// it and a file can still be made.
bool ForbidNewFiles(const std::filesystem::path& folder) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
  EXPLICIT_ACCESSW entries[2]{};
  for (EXPLICIT_ACCESSW& entry : entries) {
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  }
  entries[0].grfAccessPermissions = FILE_ADD_FILE;
  entries[0].grfAccessMode = DENY_ACCESS;
  entries[0].grfInheritance = NO_INHERITANCE;
  entries[1].grfAccessPermissions = GENERIC_ALL;
  entries[1].grfAccessMode = GRANT_ACCESS;
  entries[1].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  PACL acl = nullptr;
  const bool set = ::SetEntriesInAclW(2, entries, nullptr, &acl) == ERROR_SUCCESS &&
                   ::SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
  ::LocalFree(acl);
  ::FreeSid(everyone);
  const FileHandle probe(::CreateFileW((folder / "probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return set && !probe.Valid();
}

TEST(FileSaveWindows, ATargetThatCannotBeReplacedStaysAsItWas) {
  constexpr DWORD kNotHeld = ~DWORD{0};
  struct Case {
    const char* what;
    bool readOnly;
    DWORD heldBefore;  // the share mode of another program's handle, or kNotHeld
    bool heldWhileWriting;
  };
  // Found before anything is written, or only by the final move.
  const Case cases[] = {
      {"read-only", true, kNotHeld, false},
      {"held without sharing", false, 0, false},
      {"held by a program that lets others only read it", false, FILE_SHARE_READ, false},
      {"held by a program that lets others write but not delete it", false, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"held without sharing from while it is written", false, kNotHeld, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "merge.bmp";
    ASSERT_TRUE(WriteBytes(target, kOldContents));
    if (c.readOnly) {
      ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    FileHandle held;
    if (c.heldBefore != kNotHeld) {
      held = HoldOpen(target, c.heldBefore);
      ASSERT_TRUE(held.Valid());
    }
    try {
      SaveFileSafely(folder / "merge.bmp", kNewContents.size(), [&](NativeFile file) {
        WriteAll(file, kNewContents);
        if (c.heldWhileWriting) held = HoldOpen(target, 0);
      });
      ADD_FAILURE() << "saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), file_messages::CannotCreate(folder / "merge.bmp"));
    }
    if (c.heldWhileWriting) {
      EXPECT_TRUE(held.Valid());
    }
    held = FileHandle();
    EXPECT_EQ(ReadBytes(target), kOldContents);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  }
}

TEST(FileSaveWindows, AFailedFlushIsAWriteErrorAndChangesNothing) {
  for (const bool hadFile : {true, false}) {
    SCOPED_TRACE(hadFile ? "old file" : "no old file");
    const ScratchFolder folder;
    if (hadFile) {
      ASSERT_TRUE(WriteBytes(folder.Path() / "merge.bmp", kOldContents));
    }
    try {
      // The handle gone once the contents are written: flushing it fails.
      SaveFileSafely(folder / "merge.bmp", kNewContents.size(), [&](NativeFile file) {
        WriteAll(file, kNewContents);
        ::CloseHandle(file);
      });
      ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), file_messages::kWriteError);
    }
    ExpectPreviousStateKept(folder, hadFile);
  }
}

TEST(FileSaveWindows, AFolderNoFileCanBeMadeInChangesNothing) {
  for (const bool hadFile : {true, false}) {
    SCOPED_TRACE(hadFile ? "old file" : "no old file");
    const ScratchFolder folder;
    if (hadFile) {
      ASSERT_TRUE(WriteBytes(folder.Path() / "merge.bmp", kOldContents));
    }
    if (!ForbidNewFiles(folder.Path()))
      GTEST_SKIP() << "this system does not hold a program to a folder's security (Wine run by root does not)";
    try {
      Save(folder / "merge.bmp", kNewContents);
      ADD_FAILURE() << "saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), file_messages::CannotCreate(folder / "merge.bmp"));
    }
    ExpectPreviousStateKept(folder, hadFile);
  }
}

TEST(FileSaveWindows, AReplacedFileKeepsItsAttributesAndANewOneIsNotHidden) {
  const ScratchFolder folder;
  const std::filesystem::path target = folder.Path() / "merge.bmp";
  Save(folder / "merge.bmp", kOldContents);
  EXPECT_EQ(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  Save(folder / "merge.bmp", kNewContents);
  EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(ReadBytes(target), kNewContents);
}

TEST(FileSaveWindows, ADeviceIsWrittenInPlace) {
  const ScratchFolder folder;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  EXPECT_NO_THROW(Save("NUL", kNewContents));
  std::filesystem::current_path(previous);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

}  // namespace
