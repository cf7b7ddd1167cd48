#pragma once
// The yardstick of the frame benchmarks: a recorder that keeps the quads of an engine frame,
// and a bare SDL loop that draws those same quads (same textures, positions, tints) on the same
// kind of software renderer, with nothing of the engine around it.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/forwarding_backend.h"

namespace bench {

// Passes everything on, and while `recording` keeps a copy of the quads of the last frame.
class QuadRecorder : public engine::ForwardingRenderer {
 public:
  using ForwardingRenderer::ForwardingRenderer;

  std::vector<engine::Quad> quads;
  std::vector<std::string> texturePaths;  // texture id N is texturePaths[N - 1]
  bool recording = false;

  engine::TextureInfo loadTexture(const std::string& path, std::string* error) override;
  void beginFrame() override;
  void drawQuad(const engine::Quad& quad) override;
};

class BareSdlLoop {
 public:
  explicit BareSdlLoop(const QuadRecorder& recorded, int width = 480, int height = 800);
  ~BareSdlLoop();
  BareSdlLoop(const BareSdlLoop&) = delete;
  BareSdlLoop& operator=(const BareSdlLoop&) = delete;

  void frame();
  int quadCount() const { return static_cast<int>(quads_.size()); }

 private:
  std::vector<engine::Quad> quads_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

}  // namespace bench
