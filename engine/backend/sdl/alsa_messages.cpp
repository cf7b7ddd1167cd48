#include "engine/backend/sdl/alsa_messages.h"

#ifdef ROOMCODE_WITH_ALSA
#include <alsa/asoundlib.h>
#endif

namespace engine {

#ifdef ROOMCODE_WITH_ALSA
namespace {

void dropMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaMessages() { snd_lib_error_set_handler(dropMessage); }
#else
void silenceAlsaMessages() {}
#endif

}  // namespace engine
