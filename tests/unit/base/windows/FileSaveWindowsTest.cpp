// Saving a file without losing the previous one, as Windows has it: a target that is
// read-only or that another program holds open, or in a folder where no file may be made,
// cannot be created and stays as it was, whichever step of the save finds it out; a failed
// flush is a write error; no temporary file is left behind either way, nor by a process killed
// from outside while it writes or at any step of its saves, which leaves the old file or a new
// one whole. The file written becomes the target itself, not a copy of it.
// A replaced file keeps its attributes, a new one is not hidden, and a device is written in
// place.
#include <aclapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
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

// The file's identity on its volume.
struct FileIdentity {
  DWORD volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(NativeFile file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return {};
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// save_until_killed (killed/SaveUntilKilled.cpp, beside this program) run with arguments,
// saving merge.bmp in folder; its standard output read through a pipe; killed when the object
// goes, if it still runs.
class SaveInChild {
 public:
  SaveInChild(const std::filesystem::path& folder, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherited, 0)) return;
    output_ = FileHandle(read);
    const FileHandle childEnd(write);
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return;
    const std::filesystem::path program = std::filesystem::path(self).parent_path() / "save_until_killed.exe";
    std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                         &process_)) {
      ::CloseHandle(process_.hThread);
    } else {
      process_ = {};
    }
  }
  ~SaveInChild() {
    if (process_.hProcess) {
      Kill();
      ::CloseHandle(process_.hProcess);
    }
  }
  SaveInChild(const SaveInChild&) = delete;
  SaveInChild& operator=(const SaveInChild&) = delete;

  bool Started() const { return process_.hProcess != nullptr; }
  // Waits until the child reports count steps done; false when it ends first.
  bool WaitForSteps(int count) {
    for (; count > 0; --count) {
      char report = 0;
      DWORD read = 0;
      if (!::ReadFile(output_.Get(), &report, 1, &read, nullptr) || read != 1 || report != '.') return false;
    }
    return true;
  }
  // Stops the child from outside, as Task Manager's End task does, and waits until it is gone;
  // false when it had ended by itself.
  bool Kill() {
    constexpr DWORD kKilled = 0xDEAD;
    ::TerminateProcess(process_.hProcess, kKilled);
    DWORD code = 0;
    return ::WaitForSingleObject(process_.hProcess, INFINITE) == WAIT_OBJECT_0 &&
           ::GetExitCodeProcess(process_.hProcess, &code) && code == kKilled;
  }

 private:
  FileHandle output_;
  PROCESS_INFORMATION process_{};
};

TEST(FileSaveWindows, TheFileWrittenBecomesTheTarget) {
  for (const bool hadFile : {true, false}) {
    SCOPED_TRACE(hadFile ? "old file" : "no old file");
    const ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "merge.bmp";
    if (hadFile) {
      ASSERT_TRUE(WriteBytes(target, kOldContents));
    }
    FileIdentity written;
    SaveFileSafely(folder / "merge.bmp", kNewContents.size(), [&](NativeFile file) {
      WriteAll(file, kNewContents);
      written = IdentityOf(file);
    });
    const FileHandle saved(::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(saved.Valid());
    EXPECT_NE(written, FileIdentity{});
    EXPECT_EQ(IdentityOf(saved.Get()), written) << "the target is a copy of the file written";
    EXPECT_EQ(ReadBytes(target), kNewContents);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  }
}

TEST(FileSaveWindows, AProcessKilledWhileWritingLeavesTheOldFileAndNothingElse) {
  // 24 MiB, as a large picture; killed at points stepped from its start to its last byte
  // (and a random 0-2 ms later), the last kills once it has all been written.
  constexpr int kPieces = 24;
  constexpr int kKills = 20;
  std::mt19937 random(std::random_device{}());
  for (int kill = 0; kill < kKills; ++kill) {
    const int written = kill * kPieces / (kKills - 1);
    const unsigned wait = random() % 3;
    SCOPED_TRACE("killed after " + std::to_string(written) + " MiB and " + std::to_string(wait) + " ms");
    const ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "merge.bmp";
    ASSERT_TRUE(WriteBytes(target, kOldContents));
    SaveInChild child(folder.Path(), L"write " + std::to_wstring(kPieces));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitForSteps(written));
    ::Sleep(wait);
    ASSERT_TRUE(child.Kill()) << "the save ended by itself";
    EXPECT_EQ(ReadBytes(target), kOldContents);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  }
}

// Waits about microseconds, busily: finer than Sleep's milliseconds.
void Spin(unsigned microseconds) {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  LARGE_INTEGER now{};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  do {
    ::QueryPerformanceCounter(&now);
  } while ((now.QuadPart - start.QuadPart) * 1000000 < frequency.QuadPart * microseconds);
}

TEST(FileSaveWindows, AProcessKilledAmongItsSavesLeavesOneWholeFileAndNothingElse) {
  // Saves of 256 KiB, one after the other, killed after a few and a random 0-3 ms more: at
  // any step of a save (writing, flushing, naming, closing) or between two.
  constexpr int kKills = 20;
  std::mt19937 random(std::random_device{}());
  for (int kill = 0; kill < kKills; ++kill) {
    const int saves = kill % 5;
    const unsigned wait = random() % 3000;
    SCOPED_TRACE("killed after " + std::to_string(saves) + " saves and " + std::to_string(wait) + " us");
    const ScratchFolder folder;
    const std::filesystem::path target = folder.Path() / "merge.bmp";
    ASSERT_TRUE(WriteBytes(target, kOldContents));
    SaveInChild child(folder.Path(), L"repeat");
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitForSteps(saves));
    Spin(wait);
    ASSERT_TRUE(child.Kill()) << "the saves ended by themselves";
    const Bytes left = ReadBytes(target);
    if (left != kOldContents) {
      ASSERT_EQ(left.size(), 256u * 1024);
      EXPECT_NE(left.front(), 0);
      EXPECT_EQ(std::count(left.begin(), left.end(), left.front()), static_cast<std::ptrdiff_t>(left.size()))
          << "a save is cut short";
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"merge.bmp"});
  }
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
