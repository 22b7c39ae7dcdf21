/*
 * Creating the directory is itself the test for a free name, so two processes picking the same one
 * cannot both get it. The constructor either owns a new folder or throws, and the destructor
 * ignores every error, leaving behind what it cannot delete.
 */
#include "ScratchFolder.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix, const fs::path& base) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 random{std::random_device{}()};
  // The array's 37 bytes include the terminating zero, so the last letter's index is 35.
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    std::error_code error;
    // create_directory is false for a folder that was already there: another name is tried.
    if (fs::create_directory(base / PathFromUtf8(name), error)) {
      path_ = base / PathFromUtf8(name);
      fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, error);
      return;
    }
    // A real error, such as a missing base, would recur under any name; a name already taken sets
    // no error and the loop goes on.
    if (error) break;
  }
  throw std::runtime_error("cannot make a scratch folder in " + base.string());
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The folder itself comes first: without these rights its entries could not be listed or
  // removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Windows deletes no read-only file: every entry is made writable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); !ignored && it != fs::end(it); it.increment(ignored))
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::operator/(const std::string& name) const { return Utf8FromPath(path_ / PathFromUtf8(name)); }

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(Utf8FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Going through char8_t makes the path class read the bytes as UTF-8 on every platform.
fs::path PathFromUtf8(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}
