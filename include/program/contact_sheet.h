#pragma once
// A contact sheet: every picture of an assets folder on one labelled PNG, for review by eye.

#include <string>
#include <vector>

namespace roomcode {

// The PNG and JPEG files under `assetsDir`, as asset paths ("Image/lode.png"), sorted.
std::vector<std::string> listPictures(const std::string& assetsDir);

// Draws the pictures of `picturesDir` on a sheet with the engine's headless backend, captioned
// in the bitmap font `captionFont` (a file path), and saves it to `pngPath`. Returns false and
// says why in *error when there is nothing to show or the file cannot be written.
bool writeContactSheet(const std::string& picturesDir, const std::string& captionFont,
                       const std::string& pngPath, std::string* error);

}  // namespace roomcode
