#pragma once
// A fresh empty folder for a test, a benchmark or a fuzzer, removed with everything in it
// when it ends (made writable again first, in case a test took that away). Names given and
// taken as strings are UTF-8, as the class library's file names are on every system.

#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  // A new folder below base, named prefix followed by random characters.
  explicit ScratchFolder(const std::string& prefix = "quenmark-",
                         const std::filesystem::path& base = std::filesystem::temp_directory_path());
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const;
  // Names of the folder's entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// A path from its UTF-8 name, and back: on Windows a narrow string is otherwise taken in the
// system's code page.
std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);
