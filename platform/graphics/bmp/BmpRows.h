#pragma once
// Row conversions of the BMP decoder that come in more than one version: a portable one that
// runs on every processor, and vector versions for the processors that have the instructions,
// picked once at run time. All versions of a conversion give the same pixels.

#include <cstdint>
#include <span>

#include "graphics/Types.h"

// Turns width blue, green, red byte triples (a 24-bit row) into opaque pixels. Reads exactly
// 3 * width bytes from src and writes exactly width pixels to dst.
using BgrRowExpander = void (*)(const std::uint8_t* src, Pixel* dst, int width);

struct BgrRowVersion {
  const char* name;
  BgrRowExpander expand;
};

// The versions this processor runs: the portable one first, the fastest last.
std::span<const BgrRowVersion> BgrRowVersions();

// The version the decoder uses: the last of BgrRowVersions().
BgrRowExpander FastestBgrRowExpander();
