#include "engine/haptics.h"

namespace engine {

void Haptics::vibrate(std::string_view vibration) {
  if (!on_ || !device_) return;
  if (recorder_ != nullptr) recorder_->emplace_back(vibration);
  device_(vibration);
}

}  // namespace engine
