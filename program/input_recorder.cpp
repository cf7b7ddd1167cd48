#include "program/input_recorder.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/view.h"

namespace roomcode {
namespace {

// Exactly the float the game received: a float widened to double and printed in the shortest
// form that reads back as that double.
std::string exact(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string point(const char* command, engine::Vec2 p) {
  return std::string(command) + " " + exact(p.x) + " " + exact(p.y);
}

}  // namespace

InputRecorder::InputRecorder(std::FILE* out) : out_(out) {
  writeLine("# Recorded in the window; replay with: roomcode --headless --script FILE");
}

void InputRecorder::event(const engine::InputEvent& event) {
  using engine::InputType;
  switch (event.type) {
    case InputType::TouchBegan:
      writeWait();
      writeLine(point("down", event.location));
      break;
    case InputType::TouchMoved:
      writeWait();
      writeLine(point("move", event.location));
      break;
    // A cancelled touch ends where it was, as far as the game's screens are concerned.
    case InputType::TouchEnded:
    case InputType::TouchCancelled:
      writeWait();
      writeLine(point("up", event.location));
      break;
    case InputType::KeyReleased:
      if (event.key != engine::KeyCode::Back) return;  // the game hears no other key
      writeWait();
      writeLine("key back");
      break;
    case InputType::Tilt:
      writeWait();
      writeLine("tilt " + exact(event.tilt.x) + " " + exact(event.tilt.y) + " " +
                exact(event.tilt.z));
      break;
    case InputType::Background:
      writeWait();
      writeLine("background");
      break;
    case InputType::Foreground:
      writeWait();
      writeLine("foreground");
      break;
    case InputType::Quit:
      break;  // the end of the recording, not a part of it
  }
}

std::string InputRecorder::finish() {
  writeWait();
  return failure_;
}

void InputRecorder::writeWait() {
  if (framesSinceLastLine_ == 0) return;
  // Frames as seconds that round back to the same count of 1/60 s frames.
  writeLine("wait " + exact(static_cast<double>(framesSinceLastLine_) / 60.0));
  framesSinceLastLine_ = 0;
}

void InputRecorder::writeLine(const std::string& line) {
  const bool written = std::fputs(line.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF &&
                       std::fflush(out_) == 0;
  if (!written && failure_.empty()) failure_ = std::strerror(errno);
}

void RecordingPlatform::pollEvents(std::vector<engine::InputEvent>& out) {
  const std::size_t first = out.size();
  ForwardingPlatform::pollEvents(out);
  for (std::size_t i = first; i < out.size(); ++i) {
    engine::InputEvent event = out[i];
    if (view_ != nullptr) event.location = view_->frameToDesign(event.location);
    recorder_.event(event);
  }
}

}  // namespace roomcode
