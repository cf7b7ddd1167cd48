#include "game/app/sound_effects.h"

#include "engine/key_value_store.h"
#include "game/app/game.h"

namespace roomcode::sound {

void play(Game& game, std::string_view effect) { game.app().sounds().play(effect); }

void applyStoredSwitch(Game& game) {
  engine::Sounds& sounds = game.app().sounds();
  const bool storedOn = game.store().getInt(kStoreKey, 1) != 0;
  sounds.setOn(sounds.isOn() && storedOn);
}

bool isOn(const Game& game) { return game.app().sounds().isOn(); }

void setOn(Game& game, bool on) {
  game.app().sounds().setOn(on);
  game.store().setInt(kStoreKey, on ? 1 : 0);
  // A failed save is reported by the store; the switch holds for the rest of the run.
  game.store().flush();
}

}  // namespace roomcode::sound
