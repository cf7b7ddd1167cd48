#include "game/levels/room_pictures.h"

#include "engine/app.h"
#include "engine/bitmap_font.h"
#include "game/app/game.h"
#include "game/app/screen.h"

namespace roomcode {

void prefetchRoomPictures(Game& game, int level) {
  const LevelSpec* record = game.rooms().record(level);
  engine::App& app = game.app();
  if (record == nullptr) return;
  engine::TextureCache& textures = app.textures();
  // The room's own first: the common ones are loaded already after any earlier room.
  textures.prefetch(record->background);
  prefetchScenery(app, record->background);
  for (const PropSpec& prop : record->props) textures.prefetch(prop.image);
  using namespace room_pictures;
  for (std::string_view common :
       {kStairs, kDoor, kLowerPanel, kHintPanel, kVideoButton, kKeypadIcon, kKeypadPanel,
        kKeyLightRed, kKeyLightGreen, kKeyPressed}) {
    textures.prefetch(common);
  }
  if (!record->tiltBalls.empty()) {
    for (std::string_view ball : {kBall, kRedBallMark, kGreenBallMark, kBlueBallMark}) {
      textures.prefetch(ball);
    }
  }
  engine::FontCache& fonts = app.fonts();
  for (std::string_view font : {kHintFont, kKeypadFont}) fonts.prefetch(font);
}

}  // namespace roomcode
