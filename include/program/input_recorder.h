#pragma once
// Records a session's input as a script: each event the game receives becomes a script line,
// with a wait line for the frames between events, so that `roomcode --headless --script`
// replays the session frame for frame.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend/forwarding_backend.h"
#include "engine/input_event.h"

namespace engine {
class View;
}

namespace roomcode {

class InputRecorder {
 public:
  // Lines are written (and flushed) as they happen: a session that ends badly keeps its input.
  explicit InputRecorder(std::FILE* out);

  // An event as the game receives it, touches in design units.
  void event(const engine::InputEvent& event);
  // One frame has been stepped (the frame driver's afterFrame).
  void frame() { ++framesSinceLastLine_; }
  // Writes the wait up to the end of the session; returns "" or why some of the recording
  // could not be written (the first failure: a full disk fails every line after it).
  std::string finish();

 private:
  void writeWait();
  void writeLine(const std::string& line);

  std::FILE* out_;
  long framesSinceLastLine_ = 0;
  std::string failure_;
};

// Sits between the app and its platform and tells the recorder what events pass.
class RecordingPlatform : public engine::ForwardingPlatform {
 public:
  RecordingPlatform(engine::Platform& inner, InputRecorder& recorder)
      : ForwardingPlatform(inner), recorder_(recorder) {}

  // Touches arrive in window pixels; the view turns them into the units the game sees.
  void watch(const engine::View* view) { view_ = view; }

  void pollEvents(std::vector<engine::InputEvent>& out) override;

 private:
  InputRecorder& recorder_;
  const engine::View* view_ = nullptr;
};

}  // namespace roomcode
