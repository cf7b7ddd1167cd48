/*
 * Passes file paths to the page's decoder and copies the pixels it returns into surfaces the C++
 * decoder allocates. A requested picture comes back later through the exported calls, matched by
 * job number; one decoded ahead is copied within a single call.
 */
#include "engine/backend/sdl/page_pictures.h"

#include <emscripten.h>

#include "engine/backend/sdl/picture_decoder.h"

namespace {

// The page's decoder (web/pictures.js) answers later; its pixels are copied in where the
// decoder that asked says, if it still wants them.
EM_JS(int, decodeWithPage, (void* decoder, int job, const char* path), {
  var decoding = Module.roomcodePictures && Module.roomcodePictures.decode(UTF8ToString(path));
  if (!decoding) return 0;
  decoding.then(
      function(answer) {
        // Null when the job was taken meanwhile or no surface could be had; nothing is copied or
        // reported then.
        var at = _pagePictureArrived(decoder, job, answer.width, answer.height);
        if (!at) return;
        // HEAPU8 is read after the allocating call, since memory growth replaces that view. A 2 x
        // 3 picture copies 24 bytes.
        HEAPU8.set(new Uint8Array(answer.pixels), at);
        // Follows in the same turn because all jobs share one filling_ slot, which another arrival
        // would overwrite.
        _pagePictureFilled(decoder, job);
      },
      function(error) { _pagePictureFailed(decoder, job); });
  return 1;
});

// Needs no job: take moves filling_ out as soon as this returns 1.
EM_JS(int, fillDecodedAhead, (void* decoder, const char* path), {
  var answer =
      Module.roomcodePictures && Module.roomcodePictures.takeDecodedAhead(UTF8ToString(path));
  if (!answer) return 0;
  var at = _pagePictureSurface(decoder, answer.width, answer.height);
  if (!at) return 0;
  HEAPU8.set(new Uint8Array(answer.pixels), at);
  return 1;
});

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* pagePictureArrived(engine::PictureDecoder* decoder, int job, int width,
                                              int height) {
  return decoder->pagePictureArrived(job, width, height);
}

EMSCRIPTEN_KEEPALIVE void* pagePictureSurface(engine::PictureDecoder* decoder, int width,
                                              int height) {
  return decoder->pagePictureSurface(width, height);
}

EMSCRIPTEN_KEEPALIVE void pagePictureFilled(engine::PictureDecoder* decoder, int job) {
  decoder->pagePictureFilled(job);
}

EMSCRIPTEN_KEEPALIVE void pagePictureFailed(engine::PictureDecoder* decoder, int job) {
  decoder->pagePictureFailed(job);
}
}

namespace engine {

bool decodeInPage(PictureDecoder* decoder, int job, const std::string& filePath) {
  return decodeWithPage(decoder, job, filePath.c_str()) != 0;
}

bool takeDecodedInPage(PictureDecoder* decoder, const std::string& filePath) {
  return fillDecodedAhead(decoder, filePath.c_str()) != 0;
}

}  // namespace engine
