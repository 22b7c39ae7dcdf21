#pragma once
// Runs a program of the build in a process of its own and waits for it, as a user starting it
// from a folder would: what it writes to its standard output, and its exit code.

#include <filesystem>
#include <string>

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not end normally (a signal) or could not be started
  std::string output;
};

// Runs program with the current folder folder (this process's own when empty) and, when name
// is not empty, the environment variable name set to value.
ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder = {},
                      const std::string& name = {}, const std::string& value = {});
