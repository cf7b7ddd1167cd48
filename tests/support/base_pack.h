#pragma once
// The rooms as the build made them, read as the game reads them: what the tests that need the
// rooms' data without a running game look at.

#include <string>
#include <vector>

#include "engine/backend/null/null_backend.h"
#include "game/levels/packs.h"

namespace testing_support {

// The thirty rooms of the base pack.
inline const roomcode::Catalogue& baseRooms() {
  static const roomcode::Catalogue rooms = [] {
    engine::NullPlatform platform;
    std::vector<std::string> faults;
    return roomcode::loadCatalogue(platform, ROOMCODE_BUILT_ASSETS, {"base"}, faults);
  }();
  return rooms;
}

// Every room of every pack the game plays.
inline const roomcode::Catalogue& everyRoom() {
  static const roomcode::Catalogue rooms = [] {
    engine::NullPlatform platform;
    std::vector<std::string> faults;
    return roomcode::loadCatalogue(platform, ROOMCODE_BUILT_ASSETS, {}, faults);
  }();
  return rooms;
}

}  // namespace testing_support
