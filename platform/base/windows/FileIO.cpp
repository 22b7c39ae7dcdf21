// Opening, reading and writing files through Windows file handles. Names go to the system in
// UTF-16, so that any name works whatever the system's code page. Windows interrupts no call
// the way a POSIX signal does: a read or a write that ends early has only moved fewer bytes.
#include "base/FileIO.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/Exception.h"
#include "base/FileMessages.h"
#include "base/windows/WideName.h"

namespace {

// ReadFile and WriteFile move at most a DWORD's count of bytes a call.
DWORD Chunk(std::size_t bytes) { return static_cast<DWORD>(std::min<std::size_t>(bytes, std::size_t{1} << 30)); }

// One ReadFile into out, at the file's position or, with at, at an offset: how many bytes
// came, 0 at the end of the file (for a pipe: once its writer has closed it and every byte
// has been read).
std::size_t ReadOnce(HANDLE file, std::span<std::uint8_t> out, OVERLAPPED* at) {
  DWORD n = 0;
  if (::ReadFile(file, out.data(), Chunk(out.size()), &n, at)) return n;
  switch (::GetLastError()) {
    case ERROR_HANDLE_EOF:   // a read at an offset at or past the end
    case ERROR_BROKEN_PIPE:  // the pipe's writer is gone
      return 0;
    case ERROR_MORE_DATA:  // a message of a message pipe goes on in the next read
      return n;
    default:
      throw EReadError(file_messages::kReadError);
  }
}

// Puts a file's position back where it was when the object goes: ReadFile at an offset also
// moves the position of a handle opened for synchronous reads, which a positioned read must
// leave alone.
class KeptPosition {
 public:
  explicit KeptPosition(HANDLE file) : file_(file) {
    kept_ = ::SetFilePointerEx(file, LARGE_INTEGER{}, &at_, FILE_CURRENT);
  }
  KeptPosition(const KeptPosition&) = delete;
  KeptPosition& operator=(const KeptPosition&) = delete;
  ~KeptPosition() {
    if (kept_) ::SetFilePointerEx(file_, at_, nullptr, FILE_BEGIN);
  }

 private:
  HANDLE file_;
  LARGE_INTEGER at_{};
  BOOL kept_ = FALSE;
};

}  // namespace

ReadableFile OpenForReading(const std::string& fileName) {
  const std::optional<std::wstring> name = WideName(fileName);
  // Others may go on reading, writing, renaming or deleting the file meanwhile, as they may on
  // POSIX systems. A folder cannot be opened this way (that takes FILE_FLAG_BACKUP_SEMANTICS).
  ReadableFile file{FileHandle(name ? ::CreateFileW(name->c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                    : INVALID_HANDLE_VALUE)};
  if (!file.handle.Valid()) throw EFOpenError(file_messages::CannotOpen(fileName));
  switch (::GetFileType(file.handle.Get())) {
    case FILE_TYPE_DISK: {
      // A file on a disk; a volume or a disk itself, which tells no size this way, is read as a
      // stream, as a POSIX system reads a block device.
      LARGE_INTEGER size{};
      file.regular = ::GetFileSizeEx(file.handle.Get(), &size) != 0;
      if (file.regular) file.size = static_cast<std::uint64_t>(size.QuadPart);
      break;
    }
    case FILE_TYPE_PIPE:  // a named pipe
    case FILE_TYPE_CHAR:  // a device: a console, NUL, a serial port
      break;
    default:
      throw EFOpenError(file_messages::CannotOpen(fileName));
  }
  return file;
}

std::size_t ReadAll(NativeFile file, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t n = ReadOnce(file, out.subspan(done), nullptr);
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::size_t ReadAllAt(NativeFile file, std::span<std::uint8_t> out, std::uint64_t offset) {
  const KeptPosition position(file);
  std::size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const std::size_t n = ReadOnce(file, out.subspan(done), &at);
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::size_t ReadSome(NativeFile file, std::span<std::uint8_t> out) {
  return out.empty() ? 0 : ReadOnce(file, out, nullptr);
}

void WriteAll(NativeFile file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!::WriteFile(file, bytes.data(), Chunk(bytes.size()), &n, nullptr) || n == 0)
      throw EWriteError(file_messages::kWriteError);
    bytes = bytes.subspan(n);
  }
}
