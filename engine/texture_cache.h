#pragma once
// Pictures by asset path ("Image/hint.png"), loaded once and kept for the whole run.
// A picture that cannot be loaded is an empty texture of size 0. The first missing or broken
// asset of any kind (pictures, and fonts and sounds through reportProblem) is reported on
// stderr, later ones only in the debug log, so a broken install says so in one line.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/backend/backend.h"

namespace engine {

class TextureCache {
 public:
  TextureCache(Backend& backend, std::string assetRoot);

  const TextureInfo& get(std::string_view assetPath);
  // The file an asset path stands for (the asset root joined with the path).
  std::string resolve(std::string_view assetPath) const;
  const std::string& assetRoot() const { return assetRoot_; }
  // Says what is wrong with an asset: on stderr the first time, in the debug log after that.
  void reportProblem(const std::string& line);

 private:
  Backend& backend_;
  std::string assetRoot_;
  std::unordered_map<std::string, TextureInfo> textures_;
  bool reportedFailure_ = false;
};

}  // namespace engine
