#pragma once
// The backend of every real screen: an SDL window on the desktop, the page's canvas in a
// browser, the phone's surface on Android. Its platform opens the window, and the SDL renderer
// (sdl_renderer.h) draws into it.

#include <cstddef>
#include <memory>

#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"

namespace engine {

enum class RendererChoice {
  Automatic,  // the GPU's, unless the GPU renderer turns out to be a software rasteriser
  Software,   // SDL's software renderer
  Gpu,        // the GPU's, whatever draws it
};

// A platform over SDL and the renderer that draws into the view it opens. Both live as long as
// the backend, which ends them in the order SDL needs: the renderer's textures, then the view,
// then SDL itself.
class SdlBackend {
 public:
  virtual ~SdlBackend() = default;
  virtual Platform& platform() = 0;
  virtual Renderer& renderer() = 0;
  // Makes the textures of loaded pictures that drawing would make when it first needs them: at
  // least one, and more while they come to fewer than `pixels` together. False when none was
  // left to make, and always for a backend that leaves them all to drawing.
  virtual bool makeWaitingTextures(std::size_t /*pixels*/) { return false; }
  // Decodes one picture asked for ahead that would otherwise be decoded where it is taken, on
  // a backend without threads to decode them on (a page). False when none was waiting.
  virtual bool decodeWaitingPicture() { return false; }
  // Makes the window that the next openView, with the same title and size, then opens its
  // view in, for a page that does the two in tasks of their own; a backend without a window of
  // its own leaves all to openView.
  virtual void openWindowAhead(const std::string& /*title*/, int /*widthPixels*/,
                               int /*heightPixels*/) {}
};

std::unique_ptr<SdlBackend> makeSdlBackend(RendererChoice choice = RendererChoice::Automatic);

// Where the phone's host reports the display's cut-out and gesture insets (window pixels), from
// any thread (the Java UI thread's): they reach the backend as an event in SDL's queue, taken in
// with the others, so the frame after it places the design clear of them. Those pushed before
// the window opens are its first. False when SDL's queue did not take it.
bool pushSafeInsets(Insets insets);

}  // namespace engine
