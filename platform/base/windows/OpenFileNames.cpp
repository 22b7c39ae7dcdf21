#include "base/windows/OpenFileNames.h"

#include <winternl.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Information classes and flags of NtSetInformationFile that winternl.h does not name.
constexpr int kFileRenameInformation = 10;
constexpr int kFileLinkInformation = 11;
constexpr int kFileDispositionInformationEx = 64;
constexpr ULONG kDispositionOnClose = 0x8;  // FILE_DISPOSITION_ON_CLOSE without FILE_DISPOSITION_DELETE: withdraw it

using SetInformationFile = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);

// NtSetInformationFile from ntdll, which every process has loaded.
bool SetInformation(HANDLE file, int informationClass, void* information, std::size_t size) {
  const auto set = reinterpret_cast<SetInformationFile>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile")));
  IO_STATUS_BLOCK status{};
  return set && NT_SUCCESS(set(file, &status, information, static_cast<ULONG>(size), informationClass));
}

// path as the NT layer names it: whole, under \??\ (C:\a -> \??\C:\a, \\server\share ->
// \??\UNC\server\share, \\?\C:\a -> \??\C:\a).
std::wstring NtPath(const std::wstring& path) {
  const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return {};
  full.resize(written);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return L"\\??\\" + full.substr(4);
  if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// Renames file or links it to path (FILE_RENAME_INFORMATION and FILE_LINK_INFORMATION have one
// layout), replacing a file of that name.
bool Name(HANDLE file, const std::wstring& path, int informationClass) {
  const std::wstring name = NtPath(path);
  if (name.empty()) return false;
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  // Room for the structure and the name after it, aligned as the structure is.
  std::vector<FILE_LINK_INFORMATION> storage(1 + (offsetof(FILE_LINK_INFORMATION, FileName) + nameBytes) /
                                                     sizeof(FILE_LINK_INFORMATION));
  FILE_LINK_INFORMATION& information = storage.front();
  information.ReplaceIfExists = TRUE;
  information.RootDirectory = nullptr;
  information.FileNameLength = static_cast<ULONG>(nameBytes);
  std::memcpy(reinterpret_cast<std::byte*>(&information) + offsetof(FILE_LINK_INFORMATION, FileName), name.data(),
              nameBytes);
  return SetInformation(file, informationClass, &information, offsetof(FILE_LINK_INFORMATION, FileName) + nameBytes);
}

}  // namespace

bool LinkOpenFile(HANDLE file, const std::wstring& path) { return Name(file, path, kFileLinkInformation); }

bool RenameOpenFile(HANDLE file, const std::wstring& path) { return Name(file, path, kFileRenameInformation); }

bool KeepOpenFileAfterClose(HANDLE file) {
  ULONG flags = kDispositionOnClose;
  return SetInformation(file, kFileDispositionInformationEx, &flags, sizeof flags);
}
