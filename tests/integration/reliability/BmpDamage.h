#pragma once
// Damaged BMP files made from valid ones, reproducibly from a seed: flipped header bytes,
// absurd header fields, files cut short, damaged pixel and run-length data.

#include <cstdint>
#include <string>
#include <vector>

// A small deterministic generator (SplitMix64), so a seed gives the same files everywhere.
class DamageRandom {
 public:
  explicit DamageRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A value in [0, bound), bound > 0.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

enum class Damage { HeaderBytes, AbsurdField, CutShort, PixelData, Count };

struct DamagedFile {
  std::vector<std::uint8_t> bytes;
  std::string what;  // the damage done, for messages
};

// Applies one damage of the given kind to a copy of file.
DamagedFile Damaged(const std::vector<std::uint8_t>& file, Damage kind, DamageRandom& random);
