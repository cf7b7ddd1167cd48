#pragma once
// The packs a game plays, read from its assets' packs/ folder at start, each checked whole
// before anything plays: a pack with a fault is left out, its faults one line each.

#include <string>
#include <vector>

#include "game/levels/data/catalogue.h"

namespace engine {
class Platform;
}

namespace roomcode {

// The packs in the assets' packs/ folder, in the order their folder names sort (those of
// `chosen` alone unless it is empty), read into one catalogue. What is wrong (a damaged pack,
// a chosen one that is not there) comes back in `faults`, one line each; the good packs play.
Catalogue loadCatalogue(engine::Platform& platform, const std::string& assetRoot,
                        const std::vector<std::string>& chosen, std::vector<std::string>& faults);

// Checks the pack in folder `packFolder` on disk, whose shared pictures lie in the assets
// folder `assetRoot`, which must hold it. Its faults, one line each; none when it is sound.
std::vector<std::string> checkPackFolder(engine::Platform& platform, const std::string& packFolder,
                                         const std::string& assetRoot);

}  // namespace roomcode
