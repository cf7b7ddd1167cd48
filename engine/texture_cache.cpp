#include "engine/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace engine {

int densityForScale(float pixelsPerDesignUnit) {
  constexpr float kRoundingSlack = 1e-3f;
  const int rounded = static_cast<int>(std::ceil(pixelsPerDesignUnit - kRoundingSlack));
  return std::clamp(rounded, 1, kMaxDensity);
}

TextureCache::TextureCache(Renderer& renderer, Platform& platform, std::string assetRoot)
    : renderer_(renderer),
      platform_(platform),
      assetRoot_(std::move(assetRoot)),
      setRoot_(assetRoot_) {}

TextureCache::~TextureCache() {
  for (const auto& [path, entry] : textures_) renderer_.releaseTexture(entry.info.id);
}

std::string TextureCache::densityRoot(std::string_view assetRoot, int density) {
  if (density <= 1 || assetRoot.empty()) return std::string(assetRoot);
  std::string root(assetRoot);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + "@" + std::to_string(density) + "x";
}

void TextureCache::setDensitySource(std::function<int()> wantedDensity) {
  wantedDensity_ = std::move(wantedDensity);
  followDensity();
}

void TextureCache::followDensity() {
  if (!wantedDensity_ || assetRoot_.empty()) return;
  const int wanted = std::clamp(wantedDensity_(), 1, kMaxDensity);
  // Looked for once per change of what is wanted, not on every frame.
  if (wanted == lastWanted_) return;
  lastWanted_ = wanted;
  const int there = densestSetUpTo(wanted);
  if (there == density_) return;
  density_ = there;
  setRoot_ = densityRoot(assetRoot_, density_);
  log::debug("assets",
             "pictures and fonts now come from " + setRoot_ +
                 (there < wanted ? " (there is no " + densityRoot(assetRoot_, wanted) + ")" : ""));
  reloadAll();
}

// A set that is missing would leave every picture undrawn: the densest one below it that is
// there draws them, only less sharp.
int TextureCache::densestSetUpTo(int wanted) const {
  std::error_code unknown;
  // Sets packed in an app's archive are not in the file system; they are taken as there.
  if (!std::filesystem::is_directory(assetRoot_, unknown)) return wanted;
  int density = wanted;
  while (density > 1 && !std::filesystem::is_directory(densityRoot(assetRoot_, density), unknown)) {
    --density;
  }
  return density;
}

// Each old picture goes before its new one is decoded, so that two sets are never held at once.
void TextureCache::reloadAll() {
  for (auto& [path, entry] : textures_) {
    if (entry.info.id == 0) continue;
    renderer_.releaseTexture(entry.info.id);
    load(path, entry);
  }
}

void TextureCache::load(const std::string& assetPath, Entry& entry) {
  std::string error;
  entry.file = resolve(assetPath);
  entry.info = renderer_.loadTexture(entry.file, &error);
  entry.info.density = density_;
  if (entry.info.id == 0) {
    reportProblem("roomcode: cannot load picture " + assetPath + ": " + error);
  }
}

void TextureCache::releaseUnused() {
  for (auto& [path, entry] : textures_) {
    const bool wantedNext = std::exchange(entry.wantedNext, false);
    if (entry.uses > 0 || entry.info.id == 0 || wantedNext) continue;
    renderer_.releaseTexture(entry.info.id);
    entry.info = {};
    entry.released = true;
  }
}

std::size_t TextureCache::loadedCount() const {
  std::size_t count = 0;
  for (const auto& [path, entry] : textures_) count += entry.info.id != 0 ? 1 : 0;
  return count;
}

bool TextureCache::readFile(std::string_view assetPath, std::size_t maxBytes, std::string& bytes,
                            std::string* error) {
  followDensity();
  return platform_.readAsset(resolve(assetPath), maxBytes, bytes, error);
}

std::string TextureCache::inSet(std::string_view assetPath) const {
  if (setRoot_.empty()) return std::string(assetPath);
  std::string path = setRoot_;
  if (path.back() != '/') path += '/';
  path += assetPath;
  return path;
}

std::string TextureCache::resolve(std::string_view assetPath) const {
  if (!languageFolder_.empty()) {
    std::string own = inSet(languageFolder_ + "/" + std::string(assetPath));
    if (platform_.hasAsset(own)) return own;
  }
  return inSet(assetPath);
}

bool TextureCache::hasFile(std::string_view assetPath) const {
  return platform_.hasAsset(inSet(assetPath));
}

void TextureCache::readArrivedFiles() {
  for (auto& [path, entry] : textures_) {
    if (entry.released || (entry.info.id != 0 && resolve(path) == entry.file)) continue;
    if (entry.info.id != 0) renderer_.releaseTexture(entry.info.id);
    load(path, entry);
  }
}

void TextureCache::setLanguageFolder(std::string folder) {
  if (folder == languageFolder_) return;
  languageFolder_ = std::move(folder);
  readForLanguage();
}

// A picture the new language has a file of its own for, or no longer has one for, is read again;
// one of the old language alone (a page of its font, which the screens built next no longer
// use) stays as it is until it is released.
void TextureCache::readForLanguage() {
  for (auto& [path, entry] : textures_) {
    if (entry.info.id == 0) continue;
    const std::string file = resolve(path);
    if (file == entry.file || !platform_.hasAsset(file)) continue;
    renderer_.releaseTexture(entry.info.id);
    load(path, entry);
  }
}

const TextureInfo& TextureCache::get(std::string_view assetPath) { return entry(assetPath).info; }

// A picture that failed to load is not tried again (the first failure is the one reported);
// one that releaseUnused freed is loaded anew.
TextureCache::Entry& TextureCache::entry(std::string_view assetPath) {
  followDensity();
  std::string key(assetPath);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    it = textures_.emplace(std::move(key), Entry{}).first;
    load(it->first, it->second);
  } else if (it->second.released) {
    it->second.released = false;
    load(it->first, it->second);
  }
  return it->second;
}

void TextureCache::prefetch(std::string_view assetPath) {
  followDensity();
  const auto it = textures_.find(std::string(assetPath));
  if (it == textures_.end() || it->second.released) {
    renderer_.prefetchTexture(resolve(assetPath));
  } else if (it->second.info.id != 0) {
    it->second.wantedNext = true;
  }
}

TextureUse::TextureUse(TextureCache& cache, std::string_view assetPath)
    : entry_(&cache.entry(assetPath)) {
  ++entry_->uses;
}

TextureUse::~TextureUse() {
  if (entry_ != nullptr) --entry_->uses;
}

TextureUse::TextureUse(const TextureUse& other) : entry_(other.entry_) {
  if (entry_ != nullptr) ++entry_->uses;
}

TextureUse& TextureUse::operator=(TextureUse other) noexcept {
  std::swap(entry_, other.entry_);
  return *this;
}

const TextureInfo& TextureUse::info() const {
  static const TextureInfo kNone;
  return entry_ != nullptr ? entry_->info : kNone;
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
