#pragma once
// A pack of rooms: a folder with a pack.json (the format's version, a shown name, the room
// files in play order) and one JSON file per room, which fill LevelSpec. Pack files come from
// outside the program, so everything in them is checked before a room of them plays: a pack
// with any fault is left out whole, its faults one line each ("FILE:LINE: message").
//
// Plain data, free of the engine: the files are reached through PackFiles, which the game
// gives over its assets and the tests and the fuzzer over text in memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/data/level_record.h"

namespace roomcode {

inline constexpr int kPackFormat = 1;
// How a room names one of the game's shared pictures rather than one of its pack's.
inline constexpr std::string_view kGamePicturePrefix = "game/";
// The assets' folder that holds one folder per pack.
inline constexpr std::string_view kPacksFolder = "packs";
// The densities every picture of a pack must be drawn at, in every set the assets have.
inline constexpr int kPackDensities[] = {1, 2, 3};

struct Pack {
  std::string folder;  // its asset path, "packs/base"
  std::string name;    // as the pack shows it
  std::vector<LevelSpec> rooms;
};

// Where a pack's files are read from, by asset path ("packs/base/rooms/01.json").
class PackFiles {
 public:
  struct PictureSize {
    int width = 0;
    int height = 0;
  };

  virtual ~PackFiles() = default;
  // The whole text of a file; false, and why in a few words in *error, when it cannot be read.
  virtual bool readText(const std::string& assetPath, std::string& text, std::string* error) = 0;
  // The pixel size of the picture of that asset path in the set of `density`; nullopt when
  // there is no such picture.
  virtual std::optional<PictureSize> pictureSize(const std::string& assetPath, int density) = 0;
  // Whether the assets have the set of pictures of `density` at all (a page loads one set
  // alone; the game draws a set that is missing from the densest one below it), so a pack needs
  // its pictures in the sets there are.
  virtual bool hasDensitySet(int density) = 0;
  // How a fault names the file of an asset path: where it lies for the person who reads it.
  virtual std::string displayName(const std::string& assetPath) const = 0;
};

struct PackReading {
  std::optional<Pack> pack;         // none when any fault was found
  std::vector<std::string> faults;  // one line each, in the order of the files
};

// Reads and checks the pack in asset folder `folder`, its rooms numbered from `firstNumber`.
// A room's picture is the pack's own, a path inside its folder ("pictures/clock.png"), or one of
// the game's shared pictures, named with kGamePicturePrefix ("game/Level1to20/bg1.png": the
// base pack's rooms name the game's pictures so).
PackReading readPack(PackFiles& files, const std::string& folder, int firstNumber);

// Whether a path named in a pack stays inside the pack: relative, with forward slashes only,
// and no empty, "." or ".." part.
bool isPackRelativePath(std::string_view path);

}  // namespace roomcode
