#pragma once
// An open file descriptor (a file, a socket, a pipe's end), closed when the object goes: the
// POSIX name of FileHandle, whose native file is a descriptor there.

#include "base/FileHandle.h"

using FileDescriptor = FileHandle;
