/*
 * Takes the program's title from argv[0], or an empty one without it.
 */
#include "runtime/entry/ProgramTitle.h"

#include "runtime/Application.h"

std::string ProgramTitle(int argc, char** argv) { return TitleFromExecutablePath(argc > 0 && argv[0] ? argv[0] : ""); }
