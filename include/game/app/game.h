#pragma once
// One running game: the app it plays on, the store and host it was given, and the player's
// progress. startGame makes it and gives it to its app, which owns it; every screen is handed
// it, so nothing of a game is global and two games can run in one process.

#include <functional>
#include <string>

#include "engine/app.h"
#include "engine/message_catalogue.h"
#include "game/app/design_surface.h"
#include "game/app/progress.h"
#include "game/levels/data/catalogue.h"

namespace engine {
class FontCache;
class Host;
class KeyValueStore;
class TextureCache;
}  // namespace engine

namespace roomcode {

class Game : public engine::AppClient {
 public:
  static constexpr float kDesignWidth = kDesignSurfaceWidth;
  static constexpr float kDesignHeight = kDesignSurfaceHeight;
  static constexpr double kFrameInterval = 1.0 / 60.0;
  // Around the design on a screen of another shape: the dark of the room's lower panel.
  static constexpr engine::Color4B kBarColor{30, 24, 22, 255};

  // The game plays the rooms of `rooms`.
  Game(engine::App& app, Catalogue rooms);

  engine::App& app() const { return app_; }
  engine::TextureCache& textures() const { return app_.textures(); }
  engine::FontCache& fonts() const { return app_.fonts(); }
  engine::Host& host() const { return app_.host(); }
  engine::KeyValueStore& store() const { return app_.store(); }
  Progress& progress() { return progress_; }
  const Progress& progress() const { return progress_; }
  // The rooms of the packs played.
  const Catalogue& rooms() const { return rooms_; }

  // The language for this run only, whatever the store says; empty for the player's own.
  void setRunLanguage(std::string code) { runLanguage_ = std::move(code); }
  // Sets up the view (which must be open), the language, and runs the first screen.
  void start();
  // start in two steps, for a page that gives the browser its turn between them: the view and
  // the language set up, then the first screen run.
  void prepareToStart();
  void runFirstScreen();

  // The language the game speaks now and its translations (see game/app/language.h).
  const std::string& language() const { return language_; }
  const engine::MessageCatalogue& catalogue() const { return catalogue_; }
  void setLanguage(std::string code, engine::MessageCatalogue catalogue) {
    language_ = std::move(code);
    catalogue_ = std::move(catalogue);
  }

  // Whether files missing now may still come (a web page fetches packages after the start). Only
  // then does a screen whose files are missing wait for them; else it opens without them, as on
  // an install that lost them.
  void setFilesComeLater(bool later) { filesComeLater_ = later; }
  bool filesComeLater() const { return filesComeLater_; }
  // A screen whose files have not come yet waits, the running one staying, until filesArrived
  // opens it; the screen asked for last is the one that opens. An empty `open` stops the
  // waiting.
  void awaitFiles(std::function<void()> open) { awaitedScreen_ = std::move(open); }
  bool awaitsFiles() const { return static_cast<bool>(awaitedScreen_); }
  // Files have come since the start: the pictures and fonts are read again from where they are
  // now, and a screen that waited for them opens.
  void filesArrived();

  void enterBackground() override;
  void enterForeground() override;
  // What was saved while the fade ran (a level's completion) is on disk before the next screen
  // shows; usually the save finished long before the fade did.
  void sceneWillShow() override;

 private:
  engine::App& app_;
  Catalogue rooms_;
  Progress progress_;
  std::string runLanguage_;
  std::string language_{"en"};
  engine::MessageCatalogue catalogue_;
  std::function<void()> awaitedScreen_;
  bool filesComeLater_ = false;
};

}  // namespace roomcode
