#include "engine/texture_cache.h"

#include <utility>

#include "engine/log.h"

namespace engine {

TextureCache::TextureCache(Backend& backend, std::string assetRoot)
    : backend_(backend), assetRoot_(std::move(assetRoot)) {}

TextureCache::~TextureCache() {
  for (const auto& [path, texture] : textures_) backend_.releaseTexture(texture.id);
}

bool TextureCache::readFile(std::string_view assetPath, std::size_t maxBytes, std::string& bytes,
                            std::string* error) {
  return backend_.readAsset(resolve(assetPath), maxBytes, bytes, error);
}

std::string TextureCache::resolve(std::string_view assetPath) const {
  if (assetRoot_.empty()) return std::string(assetPath);
  std::string path = assetRoot_;
  if (path.back() != '/') path += '/';
  path += assetPath;
  return path;
}

const TextureInfo& TextureCache::get(std::string_view assetPath) {
  std::string key(assetPath);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;

  std::string error;
  TextureInfo texture = backend_.loadTexture(resolve(assetPath), &error);
  if (texture.id == 0) reportProblem("roomcode: cannot load picture " + key + ": " + error);
  return textures_.emplace(std::move(key), texture).first->second;
}

void TextureCache::prefetch(std::string_view assetPath) {
  if (textures_.find(std::string(assetPath)) == textures_.end()) {
    backend_.prefetchTexture(resolve(assetPath));
  }
}

void TextureCache::reportProblem(const std::string& line) {
  if (reportedFailure_) {
    log::debug("assets", line);
    return;
  }
  log::error(line + " (further missing or broken assets are not reported)");
  reportedFailure_ = true;
}

}  // namespace engine
