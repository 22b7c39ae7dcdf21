// The process entry: the exit code is WinMain's; what escapes WinMain is reported and the
// program still ends normally.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int RunProbe(const std::string& probe) {
  const std::string command = "QUENMARK_PROBE='" + probe + "' '" ENTRY_PROBE "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status)) << probe;
  return WEXITSTATUS(status);
}

TEST(EntryTest, ExitsWithWhatWinMainReturns) {
  EXPECT_EQ(RunProbe("return 0"), 0);
  EXPECT_EQ(RunProbe("return 7"), 7);
}

TEST(EntryTest, ReportsWhatEscapesWinMainAndExitsWithZero) { EXPECT_EQ(RunProbe("throw"), 0); }

}  // namespace
