#pragma once
// Faults set up just before a click on Merge, each with the one error box it gives. The faults
// every system can set up are in MergeFaultTest.cpp; those only one system can, in its posix/ or
// windows/ MergeFaults.cpp.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DemoHarness.h"

struct Fault {
  const char* name;
  std::string message;  // the text of the one error box
  // Sets the fault up just before the click; what it returns undoes it.
  std::function<std::function<void()>(DemoHarness&, std::size_t previousSize)> arm;
};

inline void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// The faults only this system can set up.
std::vector<Fault> SystemMergeFaults();
