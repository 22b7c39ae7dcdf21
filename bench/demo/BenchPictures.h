#pragma once
// Picture files for the demo's benchmarks, written once per process as 24-bit BMP files into
// a temporary folder that is removed at exit.

#include <filesystem>

// A photo-like background: gradients with noise, no white pixels.
std::filesystem::path BackgroundFile(int width, int height);
// A foreground: a patterned disc on white, so about a fifth of it is see-through.
std::filesystem::path ForegroundFile(int width, int height);
