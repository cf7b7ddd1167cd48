// The packs on disk: the files of a pack read through the platform · finding the packs ·
// reading them into the catalogue.

#include "game/levels/packs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/backend/platform.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "game/levels/room_pictures.h"

// The pack check reads picture sizes from their headers; stb_image compiled for that alone,
// static so that it stays out of every other library's way.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace roomcode {
namespace {

// A pack's JSON files are a few hundred bytes; the game's pictures at most 32 MiB.
constexpr std::size_t kMaxPackFileBytes = 1 << 20;
constexpr std::size_t kMaxPictureBytes = 32u << 20;
// A PNG's size is in its first bytes, and the build's JPEGs give theirs long before this.
constexpr std::size_t kHeaderBytes = 4096;

std::string joined(const std::string& root, const std::string& path) {
  if (root.empty()) return path;
  return root.back() == '/' ? root + path : root + "/" + path;
}

// --- the files of a pack read through the platform --------------------------------------------

class AssetPackFiles : public PackFiles {
 public:
  AssetPackFiles(engine::Platform& platform, std::string assetRoot)
      : platform_(platform), root_(std::move(assetRoot)) {}

  bool readText(const std::string& assetPath, std::string& text, std::string* error) override {
    return platform_.readAsset(joined(root_, assetPath), kMaxPackFileBytes, text, error);
  }

  std::optional<PictureSize> pictureSize(const std::string& assetPath, int density) override {
    const std::string file = joined(engine::TextureCache::densityRoot(root_, density), assetPath);
    auto known = sizes_.find(file);
    if (known == sizes_.end()) known = sizes_.emplace(file, measure(file)).first;
    return known->second;
  }

  // A set is there when it holds the door every room shows: the folder of a set may hold
  // other files alone (a page's package of a denser set puts the sounds and the packs' room
  // files in the 1x folder).
  bool hasDensitySet(int density) override {
    return pictureSize(std::string(room_pictures::kDoor), density).has_value();
  }

  std::string displayName(const std::string& assetPath) const override {
    return joined(root_, assetPath);
  }

 private:
  std::optional<PictureSize> measure(const std::string& file) {
    std::string bytes = headerOf(file);
    std::optional<PictureSize> size = sizeFromHeader(bytes);
    if (!size && bytes.size() == kHeaderBytes) {
      bytes.clear();
      if (platform_.readAsset(file, kMaxPictureBytes, bytes, nullptr)) size = sizeFromHeader(bytes);
    }
    return size;
  }
  // The start of a picture file: read on its own where the assets are files, else whole
  // through the platform (an app's archive).
  std::string headerOf(const std::string& file) {
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(file, unknown)) {
      std::string bytes;
      if (!root_.empty() || !platform_.readAsset(file, kMaxPictureBytes, bytes, nullptr)) return {};
      return bytes;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(kHeaderBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }
  static std::optional<PictureSize> sizeFromHeader(const std::string& bytes) {
    PictureSize size;
    int channels = 0;
    if (bytes.empty() || stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &size.width,
                                               &size.height, &channels) == 0) {
      return std::nullopt;
    }
    return size;
  }

  engine::Platform& platform_;
  std::string root_;
  std::map<std::string, std::optional<PictureSize>> sizes_;
};

// --- finding the packs ------------------------------------------------------------------------

// The packs an app's archive holds, which cannot be listed: the build names them in an index,
// one a line. Without one, the game's own pack is the one there is.
std::vector<std::string> indexedPackNames(engine::Platform& platform, const std::string& root) {
  std::string index;
  if (!platform.readAsset(joined(root, std::string(kPacksFolder) + "/index.txt"), kMaxPackFileBytes,
                          index, nullptr)) {
    return {"base"};
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < index.size()) {
    const std::size_t end = std::min(index.find('\n', start), index.size());
    const std::string name = index.substr(start, end - start);
    if (!name.empty() && isPackRelativePath(name) && name.find('/') == std::string::npos) {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The pack folders' names in the order they sort. Assets without a packs folder have none
// (their missing pictures say the install is broken).
std::vector<std::string> packNames(engine::Platform& platform, const std::string& assetRoot) {
  const std::filesystem::path folder = std::filesystem::path(assetRoot) / kPacksFolder;
  std::error_code unknown;
  if (assetRoot.empty() || !std::filesystem::is_directory(assetRoot, unknown)) {
    return indexedPackNames(platform, assetRoot);
  }
  if (!std::filesystem::is_directory(folder, unknown)) return {};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, unknown)) {
    if (entry.is_directory(unknown)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// --- reading them into the catalogue ----------------------------------------------------------

Catalogue loadCatalogue(engine::Platform& platform, const std::string& assetRoot,
                        const std::vector<std::string>& chosen, std::vector<std::string>& faults) {
  const std::vector<std::string> there = packNames(platform, assetRoot);
  for (const std::string& name : chosen) {
    if (std::find(there.begin(), there.end(), name) == there.end()) {
      faults.push_back("roomcode: there is no pack \"" + engine::log::oneLine(name) + "\" in " +
                       joined(assetRoot, std::string(kPacksFolder)));
    }
  }
  AssetPackFiles files(platform, assetRoot);
  std::vector<Pack> packs;
  int next = 1;
  for (const std::string& name : there) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), name) == chosen.end()) continue;
    PackReading reading = readPack(files, std::string(kPacksFolder) + "/" + name, next);
    faults.insert(faults.end(), reading.faults.begin(), reading.faults.end());
    if (!reading.pack) {
      faults.push_back("roomcode: pack \"" + engine::log::oneLine(name) +
                       "\" is left out: it has the faults above");
      continue;
    }
    next += static_cast<int>(reading.pack->rooms.size());
    packs.push_back(std::move(*reading.pack));
  }
  return Catalogue(std::move(packs));
}

std::vector<std::string> checkPackFolder(engine::Platform& platform, const std::string& packFolder,
                                         const std::string& assetRoot) {
  namespace fs = std::filesystem;
  std::error_code unknown;
  const fs::path root = fs::weakly_canonical(assetRoot, unknown);
  const fs::path pack = fs::weakly_canonical(packFolder, unknown);
  const fs::path inside = pack.lexically_relative(root);
  if (inside.empty() || !isPackRelativePath(inside.generic_string()) ||
      !fs::is_directory(pack, unknown)) {
    return {"roomcode: " + engine::log::oneLine(packFolder) + ": not a pack folder inside " +
            engine::log::oneLine(assetRoot)};
  }
  AssetPackFiles files(platform, assetRoot);
  // A checked pack's rooms are numbered from 1: the numbers only name them.
  return readPack(files, inside.generic_string(), 1).faults;
}

}  // namespace roomcode
