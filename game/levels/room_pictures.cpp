#include "game/levels/room_pictures.h"

#include "engine/app.h"
#include "engine/bitmap_font.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/levels/tilt_note.h"

namespace roomcode {

void prefetchRoomPictures(Game& game, int level) {
  const LevelSpec* record = game.rooms().record(level);
  engine::App& app = game.app();
  if (record == nullptr) return;
  engine::TextureCache& textures = app.textures();
  using namespace room_pictures;
  // The room's own first: the common ones are loaded already after any earlier room.
  textures.prefetch(record->background);
  prefetchScenery(app, record->background);
  // The hint's font page is a large picture that the room's first frame draws: it is decoded
  // alongside the background rather than after every prop.
  engine::FontCache& fonts = app.fonts();
  fonts.prefetch(kHintFont);
  for (const PropSpec& prop : record->props) textures.prefetch(prop.image);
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
  if (record->mechanics == Mechanics::Tilt && TiltNote::showsOn(game, level)) {
    textures.prefetch(TiltNote::kStrip);
  }
  fonts.prefetch(kKeypadFont);
}

}  // namespace roomcode
