#pragma once
// Names of a file changed through a handle open on it (NtSetInformationFile), for a file that
// nobody else can open by name: one opened without sharing, or to be deleted on close.

#include <windows.h>

#include <string>

// Gives file the further name path (a Win32 path), replacing a file of that name in the same
// step; the name it was opened by stays, and the file's FILE_FLAG_DELETE_ON_CLOSE removes
// only that one. False where the file system has no hard links (FAT, exFAT), or the name
// cannot be replaced (a read-only file, one open in another program, a folder).
bool LinkOpenFile(HANDLE file, const std::wstring& path);

// Renames file to path, replacing a file of that name in the same step; false as
// LinkOpenFile is, save that every file system can rename.
bool RenameOpenFile(HANDLE file, const std::wstring& path);

// Withdraws the FILE_FLAG_DELETE_ON_CLOSE file was opened with, so that it outlives its
// handle; false where the system cannot (Windows before 10, some file systems, Wine 8).
bool KeepOpenFileAfterClose(HANDLE file);
