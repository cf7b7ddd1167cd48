#include "game/app/progress.h"

#include <algorithm>

#include "engine/key_value_store.h"

namespace roomcode {

// Level 1 is always open: a stored value below it (which the game never writes) would lock
// every level for good, since nothing in the game resets progress.
void Progress::load() { bestLevel_ = std::max(store_.getInt(kBestLevelKey, 1), 1); }

bool Progress::raise(int completedLevel) {
  const int next = std::min(completedLevel + 1, lastLevel_);
  if (next <= bestLevel_) return false;
  bestLevel_ = next;
  // The store keeps the larger of this and what another run on the same folder saved since; a
  // failed save is reported by the store, and the raised value is used for the rest of the run.
  store_.raiseInt(kBestLevelKey, next);
  return true;
}

}  // namespace roomcode
