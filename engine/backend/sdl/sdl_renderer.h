#pragma once
// The one renderer of the window and of the offscreen backend: an SDL renderer plus the table of
// decoded pictures. The platform makes the SDL renderer with its view (the window's, or a
// software renderer into a surface) and hands it over. Pictures are kept as surfaces and become
// textures only when first drawn, so a headless run that only asks for picture sizes never makes
// a texture, and pictures can be loaded before there is anything to draw on.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/backend/sdl/picture_decoder.h"
#include "engine/backend/sdl/sdl_handles.h"

namespace engine {

class SdlRenderer final : public Renderer {
 public:
  // The decoded bytes the pictures held (and those decoded ahead) may take together: the game's
  // largest screen at the densest set holds 63 MiB of them, and all of that set's pictures
  // together (a contact sheet of them) 146 MiB.
  static constexpr std::size_t kPictureBudgetBytes = std::size_t{256} * 1024 * 1024;

  explicit SdlRenderer(std::size_t pictureBudgetBytes = kPictureBudgetBytes);
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws with this SDL renderer from now on, which the platform made with its view, and takes
  // it over. Textures made for a previous renderer are dropped (they belong to it) and are made
  // again from their surfaces when next drawn. With a window, each frame is the window's size
  // (its own pixels may be more) and is presented to it at its end. `target` is the surface a
  // software renderer without a window draws into (a window's is its own surface).
  void drawWith(RendererPtr renderer, SDL_Window* window = nullptr, SDL_Surface* target = nullptr);
  // Shows the view cleared to black. A window opened does so at once, until the game's first
  // frame, which then finds the window's framebuffer made and the window system past its first
  // picture of that size (at 1440 × 2400 pixels the two took 30-40 ms of that frame).
  void showBlack();
  // What is on screen was lost (uncovered, resized, the renderer reset): see takeExposure.
  void losePicture() { exposed_ = true; }

  // Refuses a picture that would take the pictures held past the budget, saying so in *error.
  TextureInfo loadTexture(const std::string& filePath, std::string* error) override;
  // Starts decoding the file on another thread; loadTexture then takes the result.
  void prefetchTexture(const std::string& filePath) override;
  // Frees the picture; its id may be given to a picture loaded later.
  void releaseTexture(TextureId id) override;
  // Makes the textures of loaded pictures that have none yet, which drawing would otherwise
  // make when it first needs them: at least one, and more while they come to fewer than
  // `pixels` together. False when none was left to make. A page makes its first screen's a
  // task at a time before its first frame, which would make them all at once.
  bool makeWaitingTextures(std::size_t pixels);
#ifdef __EMSCRIPTEN__
  // Decodes one of the pictures asked for ahead that a page decodes itself (PictureDecoder).
  bool decodeWaitingPicture() { return decoder_.decodeOneWaiting(); }
#endif
  // Pictures loaded and not released.
  std::size_t liveTextureCount() const { return pictures_.size() - freeIds_.size(); }

  // Whether the renderer draws into memory of its own that keeps each picture until it is
  // drawn over (SDL's software renderer), which makes redrawing only what changed possible.
  bool keepsPictureBetweenFrames() const override;

  // Without a renderer these draw nothing.
  void beginFrame() override;
  void beginFrameOverLastPicture() override;
  void setClip(const PixelRect* clip) override;
  bool takeExposure() override;
  void drawQuad(const Quad& quad) override;
  void prepare(const std::vector<Quad>& quads) override;
  void prepareAll(const std::vector<Quad>& quads) override;
  // Scaled copies made so far.
  std::uint64_t scaledCopiesMade() const { return scaledCopiesMade_; }
  // The bytes of every texture, halving and scaled copy made so far.
  std::size_t pictureBytesMade() const { return pictureBytesMade_; }
  void fillRect(const PixelRect& dest, Color4B color) override;
  void endFrame() override;
  int drawCallsLastFrame() const override { return drawCallsLastFrame_; }

  bool saveScreenshot(const std::string& pngPath, std::string* error) override;

  // The renderer's output in its own pixels (0 × 0 without a renderer).
  Size drawableSize() const override;

 private:
  struct Picture {
    SurfacePtr surface;
    TexturePtr texture;
    PictureBudget::Share share;
    bool unusable = false;  // the renderer refused to make its texture
    bool opaque = false;    // every pixel
    int rowsFilled = 0;     // of the texture, made empty where it is filled a share at a time
    // The picture halved once, twice, ..., made when it is first drawn that small.
    std::vector<SurfacePtr> halves;
    std::vector<TexturePtr> halfTextures;
  };

  // The picture's texture, made whole.
  SDL_Texture* textureFor(TextureId id);
  // The picture, its texture made if need be but maybe not filled yet; null where there is no
  // picture or it has no texture.
  Picture* pictureWithTexture(TextureId id);
  bool fillTexture(Picture& picture, std::size_t bytes);
  // What a quad is drawn from: its picture, a halving of it or a scaled copy, made if need be.
  struct Drawn {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect dest;
    bool opaque;
  };
  std::optional<Drawn> drawnFor(const Quad& quad);
  // The texture of the picture halved `halvings` times; nullptr where it cannot be made.
  SDL_Texture* halvedTextureFor(Picture& picture, int halvings);
  // How often the quad's picture is halved before drawing, by how much smaller it is drawn.
  int halvingsFor(const Quad& quad) const;
  SDL_FRect onWholePixels(const PixelRect& dest) const;
  // Stretches the window's size over the renderer's output, which is larger on a high-density
  // screen; done every frame, as the window may have been resized or moved to a denser screen.
  void scaleToWindow();

  // A picture (or a part of one) scaled once to the size it is drawn at. SDL's software
  // renderer scales a picture anew at every draw, through a buffer of the drawn size, and a
  // clip cuts the scaled picture differently from the picture drawn whole; drawn from its copy
  // instead, a scaled picture costs one plain blend and looks the same whole or in parts.
  struct ScaledCopy {
    TextureId picture = 0;
    int halvings = 0;  // of the picture it was scaled from
    SDL_Rect source{};
    int width = 0;
    int height = 0;
    TexturePtr texture;
    bool opaque = false;
    std::uint64_t lastDrawn = 0;  // the frame it was last drawn in
  };
  // The copies kept at most, in number (room made for them at the start, so that no frame
  // allocates) and in bytes; the copies drawn longest ago make room for new ones (a picture
  // that grows or shrinks leaves one of every size it passed through). Past them a scaled
  // picture is drawn as SDL scales it.
  static constexpr std::size_t kMostScaledCopies = 256;
  static constexpr std::size_t kScaledCopyBytes = std::size_t{128} * 1024 * 1024;
  // The textures and copies made ahead in one frame, in bytes: about 4 ms of scaling on this
  // machine.
  static constexpr std::size_t kPreparedBytesPerFrame = std::size_t{4} * 1024 * 1024;

  // Makes what drawing the quads needs until `bytes` of it are made, at least one quad's.
  void prepareUpTo(const std::vector<Quad>& quads, std::size_t bytes);
  // `halvings` names the picture as drawn: the picture itself, or its half, quarter, ...
  const ScaledCopy* scaledCopyFor(TextureId id, int halvings, const SDL_Rect& source,
                                  const SDL_FRect& dest);
  const ScaledCopy* makeScaledCopy(TextureId id, int halvings, const SDL_Rect& source, int width,
                                   int height);
  bool makeRoomForScaledCopy(std::size_t bytes);
  void dropScaledCopiesOf(TextureId id);
  // The surface SDL's software renderer draws into, or null.
  SDL_Surface* targetSurface() const;
  // Blends a translucent fill as SDL does, in a loop the compiler can widen; false where the
  // surface is not of the one format it knows.
  bool blendFill(const SDL_Rect& area, Color4B color);
  // Hands the frame to the window: only the changed areas of a frame drawn over the last.
  void present();
  // A clip of a frame drawn over the last, in the window surface's pixels.
  void noteChangedArea(const SDL_Rect& clip);

  // Declared first so that it outlives the textures: destroying a renderer frees its textures,
  // and they must not be freed twice.
  RendererPtr renderer_;
  SDL_Window* window_ = nullptr;   // the platform's, where the renderer draws into a window
  SDL_Surface* target_ = nullptr;  // the platform's, where a software renderer draws into one
  SDL_Rect clip_{};                // the clip of the drawing, in frame pixels
  bool clipped_ = false;
  // Outlives the pictures and the decoder, which hold shares of it.
  PictureBudget budget_;
  std::vector<Picture> pictures_;   // texture id N is pictures_[N - 1]
  std::vector<TextureId> freeIds_;  // released slots of pictures_
  std::vector<ScaledCopy> scaledCopies_;
  std::size_t scaledBytes_ = 0;
  std::uint64_t scaledCopiesMade_ = 0;
  std::size_t pictureBytesMade_ = 0;
  std::uint64_t frame_ = 0;
  // SDL's software renderer: scaled copies, presenting in parts, places cut to whole pixels
  bool software_ = false;
  bool overLastPicture_ = false;
  std::vector<SDL_Rect> changedAreas_;  // of this frame, when drawn over the last
  PictureDecoder decoder_{&budget_};
  int drawCalls_ = 0;
  int drawCallsLastFrame_ = 0;
  bool exposed_ = false;
};

}  // namespace engine
