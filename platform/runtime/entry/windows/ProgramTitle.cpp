#include "runtime/entry/ProgramTitle.h"

#include <windows.h>

#include <string>

namespace {

// The executable's path in UTF-16; empty when Windows cannot tell it.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    // A path that filled the buffer may have been cut short.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace

// argv[0] is in the ANSI code page (names outside it come as '?') and is whatever the starting
// program wrote there; the module's own path is exact.
std::string ProgramTitle(int /*argc*/, char** /*argv*/) {
  const std::wstring path = ModulePath();
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  constexpr std::size_t kExtension = 4;  // ".exe"
  if (name.size() > kExtension && lstrcmpiW(name.c_str() + name.size() - kExtension, L".exe") == 0)
    name.resize(name.size() - kExtension);
  return Utf8(name);
}
