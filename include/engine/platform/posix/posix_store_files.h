#pragma once
// The store's files on a POSIX file system: the game's, on the desktop, in the browser's
// virtual file system and on the phone.

#include "engine/store_files.h"

namespace engine::posix {

// One for the whole process. Saving makes the process ignore SIGXFSZ, so that a save past a
// file-size limit fails like a full disk instead of killing the game.
StoreFiles& storeFiles();

}  // namespace engine::posix
