#pragma once
// Pictures by asset path ("Image/hint.png"), loaded once and kept while the app lives: they
// belong to the app that loaded them and are freed in the backend with it, so an app made
// again in the same process (the phone relaunching its activity) starts with none.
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
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  const TextureInfo& get(std::string_view assetPath);
  // Has the backend decode the picture ahead of its first get(), off the frame path.
  void prefetch(std::string_view assetPath);
  // The file an asset path stands for (the asset root joined with the path).
  std::string resolve(std::string_view assetPath) const;
  const std::string& assetRoot() const { return assetRoot_; }
  // Reads an asset's whole file (a font's text) through the backend, which knows where the
  // platform keeps its assets.
  bool readFile(std::string_view assetPath, std::size_t maxBytes, std::string& bytes,
                std::string* error);
  // Says what is wrong with an asset: on stderr the first time, in the debug log after that.
  void reportProblem(const std::string& line);

 private:
  Backend& backend_;
  std::string assetRoot_;
  std::unordered_map<std::string, TextureInfo> textures_;
  bool reportedFailure_ = false;
};

}  // namespace engine
