#pragma once
// Pictures by asset path ("Image/hint.png"), loaded once and kept while something uses them:
// a node holds a TextureUse of each picture it shows, and when a screen has gone, pictures no
// use holds any more are freed (releaseUnused), the cache's entry staying for a later load.
// They belong to the app that loaded them and are freed in the renderer with it, so an app made
// again in the same process (the phone relaunching its activity) starts with none.
// A picture that cannot be loaded is an empty texture of size 0. The first missing or broken
// asset of any kind (pictures, and fonts and sounds through reportProblem) is reported on stderr,
// later ones only in the debug log, so a broken install says so in one line.
//
// Densities: the assets are built in sets, <root> at 1 pixel per design unit and <root>@2x,
// <root>@3x beside it with the same paths at 2 and 3 pixels per unit. The cache reads from one
// set, the one its density source asks for when a file is wanted. When the wanted density
// changes, every loaded picture is freed and loaded again from the new set in place: the entry
// keeps its address and its design size, so whoever holds it draws the denser picture from then
// on, at the same size.
//
// Languages: a set may hold a language's own versions of some files under a folder named for
// it (<set>/de/Image/play1.png, a picture with words). With a language folder given, a file is
// read from there where it has one, else from the set itself.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"

namespace engine {

inline constexpr int kMaxDensity = 3;

// The density of the set that draws a picture at `pixelsPerDesignUnit` without scaling it up:
// rounded up (1.2 gives 2), from 1 to kMaxDensity. A scale a rounding error above a whole
// number (2.0000002) is that number.
int densityForScale(float pixelsPerDesignUnit);

class TextureUse;

class TextureCache {
 public:
  TextureCache(Renderer& renderer, Platform& platform, std::string assetRoot);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The returned entry lives as long as the cache, and is reloaded in place on a change of
  // density. Unless a TextureUse holds the picture, the next releaseUnused frees it.
  const TextureInfo& get(std::string_view assetPath);
  // Frees every picture no TextureUse holds; a later get() loads it again.
  void releaseUnused();
  // Pictures loaded now.
  std::size_t loadedCount() const;
  // Has the renderer decode the picture ahead of its first get(), off the frame path. One
  // loaded already is kept through the next releaseUnused even if nothing uses it then: the
  // screen that asked for it shows it next (rooms take turns with the same backgrounds).
  void prefetch(std::string_view assetPath);
  // The file an asset path stands for (the current set's root joined with the path, in the
  // language's folder where it has the file).
  std::string resolve(std::string_view assetPath) const;
  // The root of the 1× set, as given.
  const std::string& assetRoot() const { return assetRoot_; }
  // Reads an asset's whole file (a font's text) through the platform, which knows where it
  // keeps its assets.
  bool readFile(std::string_view assetPath, std::size_t maxBytes, std::string& bytes,
                std::string* error);
  // Says what is wrong with an asset: on stderr the first time, in the debug log after that.
  void reportProblem(const std::string& line);

  // Where the density comes from (1 until one is given); asked whenever a file is wanted.
  void setDensitySource(std::function<int()> wantedDensity);
  // Switches to the set the source wants now, if it is not the current one.
  void followDensity();
  int density() const { return density_; }

  // The folder of the language's own files ("de"), or empty for the shared ones only. Every
  // loaded picture is loaded again from where the new language has it.
  void setLanguageFolder(std::string folder);
  // Whether the current set has this file of its own (taken as there for a set the file
  // system does not hold, as in an app's archive).
  bool hasFile(std::string_view assetPath) const;
  const std::string& languageFolder() const { return languageFolder_; }
  // Files have come since the pictures were loaded (a package that arrives after the start):
  // the pictures that were missing are tried again, and those of which the language's own file
  // has come are loaded again from it; the others stay as they are.
  void readArrivedFiles();

  // The root of a set: "assets" at 1, "assets@2x" at 2. An empty root (paths read as they are)
  // has only the 1× set.
  static std::string densityRoot(std::string_view assetRoot, int density);

 private:
  friend class TextureUse;
  struct Entry {
    TextureInfo info;
    int uses = 0;
    bool released = false;    // freed by releaseUnused, rather than failed to load
    bool wantedNext = false;  // asked for ahead while loaded
    std::string file;         // where it was loaded from
  };

  Entry& entry(std::string_view assetPath);
  void load(const std::string& assetPath, Entry& entry);
  void reloadAll();
  void readForLanguage();
  std::string inSet(std::string_view assetPath) const;
  // The densest set there is from `wanted` down.
  int densestSetUpTo(int wanted) const;

  Renderer& renderer_;
  Platform& platform_;
  std::string assetRoot_;
  std::string setRoot_;  // the root of the set in use
  std::string languageFolder_;
  int density_ = 1;
  int lastWanted_ = 1;
  std::function<int()> wantedDensity_;
  std::unordered_map<std::string, Entry> textures_;
  bool reportedFailure_ = false;
};

// A picture in use, by a node that shows it: it stays loaded while a use of it lives. Empty
// (an empty TextureInfo) when default-made.
class TextureUse {
 public:
  TextureUse() = default;
  TextureUse(TextureCache& cache, std::string_view assetPath);
  ~TextureUse();
  TextureUse(const TextureUse& other);
  TextureUse& operator=(TextureUse other) noexcept;

  // The cache's entry: the denser picture after a change of density, at the same design size.
  const TextureInfo& info() const;

 private:
  TextureCache::Entry* entry_ = nullptr;
};

}  // namespace engine
