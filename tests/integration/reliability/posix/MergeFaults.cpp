// The faults of Merge that only POSIX systems can set up: a write that stops at the first byte
// or halfway (a file size limit), the current folder removed, and a folder and merge.bmp that
// the user may not write.

#include "MergeFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AsUnprivilegedUser.h"
#include "FileSizeLimit.h"
#include "base/FileMessages.h"

namespace fs = std::filesystem;

std::vector<Fault> SystemMergeFaults() {
  return {
      {"WriteFailsAtFirstByte", std::string(file_messages::kWriteError) + ".",
       [](DemoHarness&, std::size_t) {
         auto limit = std::make_shared<FileSizeLimit>(0);
         return std::function<void()>([limit]() mutable { limit.reset(); });
       }},
      {"WriteStopsHalfway", std::string(file_messages::kWriteError) + ".",
       [](DemoHarness&, std::size_t previousSize) {
         auto limit = std::make_shared<FileSizeLimit>(previousSize / 2);
         return std::function<void()>([limit]() mutable { limit.reset(); });
       }},
      {"CurrentFolderRemoved", file_messages::CannotCreate("merge.bmp") + ".",
       [](DemoHarness& demo, std::size_t) {
         const fs::path gone = demo.Folder() / "gone";
         fs::create_directory(gone);
         fs::current_path(gone);
         fs::remove(gone);
         return std::function<void()>([folder = demo.Folder()] { fs::current_path(folder); });
       }},
      {"FolderAndFileReadOnly", file_messages::CannotCreate("merge.bmp") + ".",
       [](DemoHarness& demo, std::size_t) {
         // Nothing can be made in the folder, and merge.bmp cannot be written in place either.
         const fs::path file = demo.Folder() / "merge.bmp";
         const fs::perms fileWas = fs::status(file).permissions();
         fs::permissions(file, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
         fs::permissions(demo.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         auto unprivileged = std::make_shared<AsUnprivilegedUser>();
         return std::function<void()>([unprivileged, folder = demo.Folder(), file, fileWas]() mutable {
           unprivileged.reset();
           fs::permissions(folder, fs::perms::owner_all);
           fs::permissions(file, fileWas);
         });
       }},
  };
}
