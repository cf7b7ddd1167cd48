#pragma once
// The browser's own picture decoder (web/pictures.js), for a page without threads: the file's
// bytes go to a worker of the page and its pixels come back to the decoder that asked, through
// its pagePicture... calls.

#include <string>

namespace engine {

class PictureDecoder;

// Asks the page to decode the file for `job`, answered a frame or more later; false when the
// page has no worker to decode in, takes no such file, or the file is not there (yet).
bool decodeInPage(PictureDecoder* decoder, int job, const std::string& filePath);

// Fills the decoder's pagePictureSurface with the file's picture if the page decoded it
// before the game started; false otherwise.
bool takeDecodedInPage(PictureDecoder* decoder, const std::string& filePath);

}  // namespace engine
