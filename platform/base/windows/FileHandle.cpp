// A FileHandle's file is a Windows HANDLE here.
#include "base/FileHandle.h"

#include <windows.h>

bool FileHandle::Close() { return Valid() && ::CloseHandle(std::exchange(file_, kNoNativeFile)) != 0; }
