// A program for the entry tests: its WinMain does what QUENMARK_PROBE says: "return N"
// returns N, "throw" lets a non-library exception escape.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "runtime/Application.h"
#include "runtime/WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* const probe = std::getenv("QUENMARK_PROBE");
  const std::string what = probe ? probe : "";
  if (Application == nullptr || InstalledScreenDevice() == nullptr) return 99;
  if (what == "throw") throw std::runtime_error("escaped");
  if (what.rfind("return ", 0) == 0) return std::stoi(what.substr(7));
  return 98;
}
