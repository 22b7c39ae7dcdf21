// A FileHandle's file is a file descriptor here.
#include "base/FileHandle.h"

#include <unistd.h>

bool FileHandle::Close() { return Valid() && ::close(std::exchange(file_, kNoNativeFile)) == 0; }
