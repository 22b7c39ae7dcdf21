#include "ProgramRun.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// The variable set for as long as the object lives: the child started meanwhile inherits it.
class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
    if (!name_.empty()) _putenv_s(name_.c_str(), value.c_str());
  }
  ~ScopedVariable() {
    if (!name_.empty()) _putenv_s(name_.c_str(), "");  // an empty value removes it
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
};

}  // namespace

// Through the command interpreter, as on POSIX through the shell: cmd /c gives back the
// program's exit code, and /d changes the drive with the folder.
ProgramRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                      const std::string& name, const std::string& value) {
  std::wstring command = L"\"";
  if (!folder.empty()) command += L"cd /d \"" + folder.wstring() + L"\" && ";
  command += L"\"" + program.wstring() + L"\"\"";
  const ScopedVariable variable(name, value);
  ProgramRun run;
  FILE* const pipe = _wpopen(command.c_str(), L"r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  run.exitCode = _pclose(pipe);
  return run;
}
