#pragma once
// The backend of every real screen: an SDL window on the desktop, the page's canvas in a
// browser, the phone's surface on Android.

#include <memory>

#include "engine/backend/backend.h"

namespace engine {

std::unique_ptr<Backend> makeSdlBackend();

}  // namespace engine
