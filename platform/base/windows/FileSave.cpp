// SaveFileSafely the Windows way (what it promises is in base/FileSave.h).
//
// The new contents go to a hidden file beside the target, made with CREATE_NEW and
// FILE_FLAG_DELETE_ON_CLOSE: the system deletes it when its handle closes, however the process
// ends. Once written and flushed (FlushFileBuffers), the file gets the target's name as a hard
// link made from its handle (FileLinkInformation, ReplaceIfExists): the old target goes and the
// new file takes its name in one step. Closing the handle then removes the hidden name only, as
// the delete of a file with two names removes the one it was opened by. A process killed at any
// point leaves the old target or the new one, and nothing else.
//
// A rename from the handle (FileRenameInformation) would take the delete-on-close along to the
// target's name, so it is withdrawn first (FileDispositionInformationEx, FILE_DISPOSITION_ON_CLOSE),
// and a process killed between the two calls leaves the hidden file: that is the way where no
// hard link can be made (FAT, exFAT, some network shares). Where the delete-on-close cannot be
// withdrawn either (Windows before 10, Wine 8), the contents are copied into a plain hidden file,
// which is moved over the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH); a process killed while that file exists leaves it behind.
//
// A symbolic link named as the target is replaced by the new file, as a link or a move replaces
// any name; nothing is written in place.
#include "base/FileSave.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "base/Exception.h"
#include "base/FileHandle.h"
#include "base/FileIO.h"
#include "base/FileMessages.h"
#include "base/windows/OpenFileNames.h"
#include "base/windows/WideName.h"

namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& fileName) {
  throw EFCreateError(file_messages::CannotCreate(fileName));
}
[[noreturn]] void ThrowWriteError() { throw EWriteError(file_messages::kWriteError); }

// The attributes a replaced file passes on to its successor.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Names of hidden files beside a target: ".<name>.<six random characters>", the name cut so
// the whole stays within the file system's 255 UTF-16 units however long the target's is.
class HiddenNames {
 public:
  explicit HiddenNames(const std::wstring& target) {
    const std::size_t separator = target.find_last_of(L"\\/:");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    std::size_t kept = std::min<std::size_t>(target.size() - nameStart, 200);
    // A character outside the Basic Multilingual Plane is two units: never cut between them.
    if (kept > 0 && IS_HIGH_SURROGATE(target[nameStart + kept - 1])) --kept;
    prefix_ = target.substr(0, nameStart) + L"." + target.substr(nameStart, kept) + L".";
  }
  std::wstring Next() {
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kLetters)) - 2);
    std::wstring name = prefix_;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random_)];
    return name;
  }
  static constexpr int kAttempts = 100;

 private:
  std::wstring prefix_;
  std::mt19937 random_{std::random_device{}()};
};

// The new contents on their way to the target: a hidden file beside it, deleted again unless
// it has become the target.
class TemporaryFile {
 public:
  enum class Kind { kDeletedOnClose, kPlain };

  TemporaryFile(const std::wstring& target, Kind kind) : deletedOnClose_(kind == Kind::kDeletedOnClose) {
    const DWORD flags = FILE_ATTRIBUTE_HIDDEN | (deletedOnClose_ ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    HiddenNames names(target);
    for (int i = 0; i < HiddenNames::kAttempts; ++i) {
      std::wstring name = names.Next();
      file_ = FileHandle(
          ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, flags, nullptr));
      if (file_.Valid()) {
        name_ = std::move(name);
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file_.Close();
    if (!deletedOnClose_ && !name_.empty()) ::DeleteFileW(name_.c_str());
  }

  bool Valid() const { return file_.Valid(); }
  NativeFile Get() const { return file_.Get(); }

  // Gives the file the attributes it is to have as the target (no longer hidden) and flushes
  // it to the disk; false when either fails (a write error).
  bool Finish(DWORD attributes) {
    FILE_BASIC_INFO info{};  // times left as they are
    info.FileAttributes = attributes;
    return ::SetFileInformationByHandle(file_.Get(), FileBasicInfo, &info, sizeof info) &&
           ::FlushFileBuffers(file_.Get());
  }

  // Makes the finished file the target as a second name, then closes it, which removes the
  // hidden one; false when no link can be made, the file left as it was.
  bool LinkAsTarget(const std::wstring& target) {
    if (!deletedOnClose_ || !LinkOpenFile(file_.Get(), target)) return false;
    // The new name to the disk too; the file is the target by now, whatever this reports.
    ::FlushFileBuffers(file_.Get());
    file_.Close();
    name_.clear();
    return true;
  }
  // Withdraws the delete-on-close, so that the file can be renamed; false where it cannot be.
  bool KeepAfterClose() {
    if (deletedOnClose_ && KeepOpenFileAfterClose(file_.Get())) deletedOnClose_ = false;
    return !deletedOnClose_;
  }
  // Renames the finished file, kept after its close, over the target; false when that cannot
  // be done.
  bool RenameAsTarget(const std::wstring& target) {
    if (deletedOnClose_ || !RenameOpenFile(file_.Get(), target)) return false;
    ::FlushFileBuffers(file_.Get());
    file_.Close();
    name_.clear();
    return true;
  }
  // Closes the finished file and moves it over the target by its name; false when that cannot
  // be done.
  bool MoveAsTarget(const std::wstring& target) {
    if (deletedOnClose_ || !file_.Close()) return false;
    if (!::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
    name_.clear();
    return true;
  }

 private:
  FileHandle file_;
  std::wstring name_;  // empty once the file is the target
  bool deletedOnClose_;
};

// Copies the whole of from into to, from their starts; false when reading or writing fails.
bool CopyContents(NativeFile from, NativeFile to) {
  std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
  try {
    std::uint64_t offset = 0;
    while (const std::size_t read = ReadAllAt(from, buffer, offset)) {
      WriteAll(to, std::span(buffer).first(read));
      offset += read;
    }
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// Gives the finished temporary file the target's name in the first way the system allows.
bool Commit(TemporaryFile& temporary, const std::wstring& target, DWORD attributes) {
  if (temporary.LinkAsTarget(target)) return true;
  if (temporary.KeepAfterClose()) return temporary.RenameAsTarget(target);
  TemporaryFile plain(target, TemporaryFile::Kind::kPlain);
  if (!plain.Valid()) return false;
  if (!CopyContents(temporary.Get(), plain.Get()) || !plain.Finish(attributes)) ThrowWriteError();
  return plain.MoveAsTarget(target);
}

}  // namespace

// The size is not needed here: the temporary file grows as it is written, and a full disk
// fails a write before the target is touched.
void SaveFileSafely(const std::string& fileName, std::uint64_t /*size*/,
                    const std::function<void(NativeFile file)>& write) {
  const std::optional<std::wstring> target = WideName(fileName);
  if (!target || target->empty()) ThrowCannotCreate(fileName);
  // The target must be writable by us, and not held open by a program that lets nobody else
  // write it: the last step would refuse such a file too, but only once the whole file is written.
  // A folder cannot be opened this way, nor a file in a folder that does not exist.
  FileHandle writable(::CreateFileW(target->c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (!writable.Valid()) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) ThrowCannotCreate(fileName);
  } else {
    if (::GetFileType(writable.Get()) != FILE_TYPE_DISK) {
      // A device or a pipe is written in place: there is no previous file to keep.
      write(writable.Get());
      if (!writable.Close()) ThrowWriteError();
      return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Windows refuses to open a read-only file for writing, or to replace it, for anyone; a
    // system that lets a privileged user through (Wine run by root) is held to that here.
    if (!::GetFileInformationByHandle(writable.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
      ThrowCannotCreate(fileName);
    if ((info.dwFileAttributes & kKeptAttributes) != 0) attributes = info.dwFileAttributes & kKeptAttributes;
    writable = FileHandle();
  }
  TemporaryFile temporary(*target, TemporaryFile::Kind::kDeletedOnClose);
  if (!temporary.Valid()) ThrowCannotCreate(fileName);
  write(temporary.Get());
  if (!temporary.Finish(attributes)) ThrowWriteError();
  if (!Commit(temporary, *target, attributes)) ThrowCannotCreate(fileName);
}
