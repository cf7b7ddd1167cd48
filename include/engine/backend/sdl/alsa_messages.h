#pragma once
// A desktop without a sound card still has the sound library, which says so in eight lines on
// stderr when the audio device is opened, though nothing is wrong for the player: the game just
// plays silently, and the sound player says why in one debug line (--verbose). The library's own
// lines are dropped.

namespace engine {

// Where the game is built without the sound library, there is nothing to silence.
void silenceAlsaMessages();

}  // namespace engine
