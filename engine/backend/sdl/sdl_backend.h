#pragma once
// The backend of every real screen: an SDL window on the desktop, the page's canvas in a
// browser, the phone's surface on Android.

#include <memory>

#include "engine/backend/platform.h"

namespace engine {

enum class RendererChoice {
  Automatic,  // the GPU's, unless the GPU renderer turns out to be a software rasteriser
  Software,   // SDL's software renderer
  Gpu,        // the GPU's, whatever draws it
};

std::unique_ptr<Backend> makeSdlBackend(RendererChoice choice = RendererChoice::Automatic);

}  // namespace engine
