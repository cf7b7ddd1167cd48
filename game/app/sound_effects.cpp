#include "game/app/sound_effects.h"

#include "engine/app.h"
#include "engine/key_value_store.h"

namespace roomcode::sound {

void play(std::string_view effect) { engine::App::current().sounds().play(effect); }

void applyStoredSwitch() {
  engine::App& app = engine::App::current();
  const bool storedOn = app.store().getInt(kStoreKey, 1) != 0;
  app.sounds().setOn(app.sounds().isOn() && storedOn);
}

bool isOn() { return engine::App::current().sounds().isOn(); }

void setOn(bool on) {
  engine::App& app = engine::App::current();
  app.sounds().setOn(on);
  app.store().setInt(kStoreKey, on ? 1 : 0);
  // A failed save is reported by the store; the switch holds for the rest of the run.
  app.store().flush();
}

}  // namespace roomcode::sound
