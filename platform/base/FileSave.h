#pragma once
// Saving a file without ever losing the previous one. The contents go to a file beside the
// target that goes with the process until it is complete: one with no name, or on Windows a
// hidden one the system deletes when its handle closes (where the file system cannot do that,
// a hidden temporary file). They are flushed to the disk, and only then replace the target. On
// any failure the previous file is unchanged, or still absent, and nothing is left behind; a
// process killed while it writes leaves the same, save on the file systems of the last kind.

#include <cstdint>
#include <functional>
#include <string>

#include "base/NativeFile.h"

// Writes size bytes to fileName (UTF-8): write(file) must write exactly them, from the
// file's start, or throw. Devices and pipes are written in place.
//
// On POSIX systems a symbolic link is kept and the file it points to is replaced; a replaced
// file keeps its permission bits (and its owner, where the process may give it away); a new
// file gets the usual permissions left by the process's file mode mask. Where no file can be
// made beside the target (a folder the user may not write) but the target itself may be
// written, it is written in place: the space is reserved first, so a full disk or a file size
// limit stops the save before the previous contents are touched.
//
// On Windows a replaced file keeps its attributes (hidden, archive, ...) and a new one gets
// the folder's inherited security, as any new file there; a target that is read-only, or
// that another program holds open without letting others write or delete it, cannot be
// created, and nothing is written in place (see windows/FileSave.cpp).
//
// Raises EFCreateError "Cannot create file <fileName>" when the target cannot be written,
// and EWriteError "Stream write error" when writing or flushing fails.
void SaveFileSafely(const std::string& fileName, std::uint64_t size, const std::function<void(NativeFile file)>& write);
