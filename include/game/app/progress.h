#pragma once
// The player's progress: the highest level they may enter, kept in memory and under
// "BestLevel" in the store. One game holds one, so two games on two stores keep two.

#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace roomcode {

class Progress {
 public:
  static constexpr std::string_view kBestLevelKey = "BestLevel";
  // `lastLevel`: the number of the last level of the packs played.
  Progress(engine::KeyValueStore& store, int lastLevel) : store_(store), lastLevel_(lastLevel) {}

  int lastLevel() const { return lastLevel_; }

  // Levels 1 … bestLevel are open: 1 from the start of the game until the first load.
  int bestLevel() const { return bestLevel_; }

  // bestLevel = the stored value as it is (no upper bound), or 1 when nothing is stored.
  void load();
  // After completing `level`: the next level (never past the last) becomes the best level if
  // it is higher, and is stored and flushed before anything else happens. Returns whether the
  // record was raised.
  bool raise(int completedLevel);

 private:
  engine::KeyValueStore& store_;
  int lastLevel_;
  int bestLevel_ = 1;
};

}  // namespace roomcode
