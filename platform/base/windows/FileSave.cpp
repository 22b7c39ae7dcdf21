// Saving a file without losing the previous one on Windows: the contents go to a hidden
// temporary file beside the target, made with CREATE_NEW; once they are written they are
// flushed to the disk (FlushFileBuffers) and the file is moved over the target with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which replaces the target
// in one step and returns only once the move itself is on the disk. Every path that does not
// end in that move deletes the temporary file.
//
// What POSIX systems offer and Windows does not is done the plain Windows way:
// - Modes and owners: a replaced file keeps its attributes (hidden, archive, not indexed);
//   its security is what any new file in the folder inherits, as for every program that saves
//   through a temporary file. A read-only target cannot be created, as Windows refuses to
//   write it.
// - Symbolic links: a link named as the target is replaced by the new file, as MoveFileExW
//   replaces any name.
// - Writing in place: where no file can be made beside the target (a folder the user may not
//   write), the save fails with "Cannot create file" and the target is left alone.
// - A file without a name (O_TMPFILE): Windows has none, so a process killed while writing
//   leaves its hidden temporary file behind.
#include "base/FileSave.h"

#include <windows.h>

#include <optional>
#include <random>

#include "base/Exception.h"
#include "base/FileHandle.h"
#include "base/FileMessages.h"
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
  explicit TemporaryFile(const std::wstring& target) {
    HiddenNames names(target);
    for (int i = 0; i < HiddenNames::kAttempts; ++i) {
      std::wstring name = names.Next();
      file_ = FileHandle(
          ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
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
    if (!name_.empty()) ::DeleteFileW(name_.c_str());
  }

  bool Valid() const { return file_.Valid(); }
  NativeFile Get() const { return file_.Get(); }

  // Gives the file the attributes it is to have as the target (no longer hidden), flushes it
  // to the disk and closes it; false when any of that fails (a write error).
  bool Finish(DWORD attributes) {
    FILE_BASIC_INFO info{};  // times left as they are
    info.FileAttributes = attributes;
    const bool done =
        ::SetFileInformationByHandle(file_.Get(), FileBasicInfo, &info, sizeof info) && ::FlushFileBuffers(file_.Get());
    return file_.Close() && done;
  }
  // Moves the finished file over the target; false when that cannot be done.
  bool Commit(const std::wstring& target) {
    if (!::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
    name_.clear();
    return true;
  }

 private:
  FileHandle file_;
  std::wstring name_;  // empty once the file is the target
};

}  // namespace

// The size is not needed here: the temporary file grows as it is written, and a full disk
// fails a write before the target is touched.
void SaveFileSafely(const std::string& fileName, std::uint64_t /*size*/,
                    const std::function<void(NativeFile file)>& write) {
  const std::optional<std::wstring> target = WideName(fileName);
  if (!target || target->empty()) ThrowCannotCreate(fileName);
  // The target must be writable by us, and not held open by a program that lets nobody else
  // write it: the move would refuse such a file too, but only once the whole file is written.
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
  TemporaryFile temporary(*target);
  if (!temporary.Valid()) ThrowCannotCreate(fileName);
  write(temporary.Get());
  if (!temporary.Finish(attributes)) ThrowWriteError();
  if (!temporary.Commit(*target)) ThrowCannotCreate(fileName);
}
