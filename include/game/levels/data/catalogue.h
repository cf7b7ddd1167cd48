#pragma once
// The level catalogue: every room of the packs played, numbered on from one pack to the next.
// The game reads it once at start (game/levels/packs.h); the room, the walkthrough, the tests
// and the benchmarks read it, and nothing changes it after.

#include <vector>

#include "game/levels/data/pack.h"

namespace roomcode {

class Catalogue {
 public:
  Catalogue() = default;
  // The packs in play order, their rooms numbered 1, 2, … across them.
  explicit Catalogue(std::vector<Pack> packs);
  // Moving keeps every record where it is: the rooms hold their records by reference.
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // The record of level `number`, or null when there is none.
  const LevelSpec* record(int number) const;
  int levelCount() const { return static_cast<int>(levels_.size()); }
  const std::vector<Pack>& packs() const { return packs_; }
  // Every record in level order.
  const std::vector<const LevelSpec*>& levels() const { return levels_; }

 private:
  std::vector<Pack> packs_;
  std::vector<const LevelSpec*> levels_;
};

}  // namespace roomcode
