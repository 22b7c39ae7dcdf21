// The process entry: the exit code is WinMain's; what escapes WinMain is reported and the
// program still ends normally.

#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"

namespace {

int RunProbe(const std::string& probe) { return RunProgram(ENTRY_PROBE, {}, "QUENMARK_PROBE", probe).exitCode; }

TEST(EntryTest, ExitsWithWhatWinMainReturns) {
  EXPECT_EQ(RunProbe("return 0"), 0);
  EXPECT_EQ(RunProbe("return 7"), 7);
}

TEST(EntryTest, ReportsWhatEscapesWinMainAndExitsWithZero) { EXPECT_EQ(RunProbe("throw"), 0); }

}  // namespace
