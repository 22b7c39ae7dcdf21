#pragma once
// Data for tests, benchmarks and fuzzers: pictures, the one way they compare pictures, and
// file contents.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PixelBuffer.h"

PixelBuffer SolidPicture(int width, int height, Pixel colour);
// Colours spread over the whole range, each pixel drawn from seed, never white: a misplaced
// or miscoloured pixel shows, and none is see-through on a transparent layer.
PixelBuffer NumberedPicture(int width, int height, std::uint32_t seed);
// A numbered picture with white (see-through) pixels scattered through it, a white column
// and a white row, so transparency shows at edges and inside.
PixelBuffer NumberedPictureWithWhite(int width, int height, std::uint32_t seed);

// How got differs from want in size or colour (alpha is not compared): the size, or how many
// pixels differ and the first of them. Empty when they are the same.
std::string PictureDifference(const PixelBuffer& got, const PixelBuffer& want);

// size bytes drawn from seed, varied enough that a byte out of place shows.
std::vector<std::uint8_t> NumberedBytes(std::size_t size, std::uint32_t seed);
