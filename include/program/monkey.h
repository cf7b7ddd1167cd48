#pragma once
// The monkey: drives the game with a seeded stream of pseudo-random input — taps (half of them
// on the running screen's known touch areas), drags and swipes, the back key, tilt readings,
// trips to the background — checking the game's invariants after every event. When the game
// asks to be closed it is launched again, as a player would. A store without progress is given
// some (drawn from the seed), so that a run meets more than the first rooms. The same seed
// gives the same run.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace engine {
class KeyValueStore;
class Platform;
class Renderer;
}  // namespace engine

namespace roomcode {

struct MonkeyOptions {
  std::uint64_t seed = 1;
  long events = 10000;
  std::string assetRoot;
};

struct MonkeyReport {
  long events = 0;
  std::uint64_t frames = 0;
  int launches = 0;
  std::map<std::string, long> screens;  // events played on each screen
  std::string failure;                  // the first broken invariant, or empty
};

MonkeyReport runMonkey(engine::Renderer& renderer, engine::Platform& platform,
                       engine::KeyValueStore& store, const MonkeyOptions& options);

// One line: seed, events, frames, launches and the screens visited.
std::string describeReport(const MonkeyOptions& options, const MonkeyReport& report);

}  // namespace roomcode
