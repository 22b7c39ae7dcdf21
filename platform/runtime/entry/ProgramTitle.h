#pragma once
// The application's default title: the program's name as the system knows it. One file per
// system: the name comes from argv[0] on POSIX, from the module's own path on Windows.

#include <string>

// The executable's file name without its folder (and on Windows without ".exe"), in UTF-8.
std::string ProgramTitle(int argc, char** argv);
