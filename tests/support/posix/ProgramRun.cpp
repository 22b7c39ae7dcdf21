/*
 * The run is one shell command line read through a pipe until the program closes its output, and
 * only then is the exit status collected.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace {

// s in single quotes for the shell, its own single quotes closed, escaped and reopened.
std::string Quoted(const std::string& s) {
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s'.
  for (const char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      const std::string& name, const std::string& value) {
  std::string command;
  if (!folder.empty()) command += "cd " + Quoted(folder.string()) + " && ";
  // The name stays unquoted, since the shell would not take a quoted one as an assignment.
  if (!name.empty()) command += name + "=" + Quoted(value) + " ";
  command += Quoted(program.string());
  ProgramRun run;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
