#include "game/levels/data/catalogue.h"

#include <cassert>

namespace roomcode {

Catalogue::Catalogue(std::vector<Pack> packs) : packs_(std::move(packs)) {
  for (const Pack& pack : packs_) {
    for (const LevelSpec& room : pack.rooms) {
      assert(room.number == levelCount() + 1 &&
             "Catalogue: the packs' rooms must be numbered on from one pack to the next.");
      levels_.push_back(&room);
    }
  }
}

const LevelSpec* Catalogue::record(int number) const {
  if (number < 1 || number > levelCount()) return nullptr;
  return levels_[static_cast<std::size_t>(number - 1)];
}

}  // namespace roomcode
