#pragma once
// A fresh empty folder for a test, a benchmark or a fuzzer, removed with everything in it
// when it ends (made writable again first, in case a test took that away).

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
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Names of the folder's entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};
