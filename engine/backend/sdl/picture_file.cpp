#include "engine/backend/sdl/picture_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/backend/sdl/sdl_services.h"

// stb_image compiled for its header reader alone, for the two formats the game uses (the pack
// check compiles its own copy, static, in game/levels/packs.cpp). SDL_image does the decoding.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// The size a PNG or JPEG file's header gives; nullopt (and why, in *reason) for anything else.
std::optional<PictureSize> pictureSizeFromHeader(std::string_view bytes, std::string* reason) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    if (reason != nullptr) *reason = "file too large";
    return std::nullopt;
  }
  PictureSize size;
  int channels = 0;
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &size.width, &size.height,
                            &channels) == 0) {
    if (reason != nullptr)
      *reason = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  return size;
}

// The game's largest picture is far smaller; past this a picture is a mistake or an attack.
constexpr int kLargestPictureSide = 4096;
constexpr std::size_t kMaxPictureFileBytes = 32 * 1024 * 1024;
// A progressive JPEG has a dozen scans or so; each one more is decoded over the whole picture
// again, so thousands of them keep the decoder busy for minutes.
constexpr std::size_t kMostJpegScans = 100;

// A JPEG's scans, each begun by a start-of-scan marker. Inside a scan's coded data a 0xFF byte
// is always followed by 0x00 or a restart marker, so the marker's two bytes mean nothing else.
std::size_t jpegScans(std::string_view bytes) {
  constexpr std::string_view kStartOfScan = "\xFF\xDA";
  std::size_t scans = 0;
  for (std::size_t at = bytes.find(kStartOfScan); at != std::string_view::npos;
       at = bytes.find(kStartOfScan, at + kStartOfScan.size())) {
    ++scans;
  }
  return scans;
}

}  // namespace

// The file's bytes, once it is known to be a regular file of sensible size whose header gives
// a size the game can hold; a FIFO or a folder is never opened, and a picture bomb (a small
// file whose header claims a huge picture) never decoded.
std::optional<std::string> readPictureFile(const std::string& path, std::string& reason,
                                           PictureSize* size) {
  std::string bytes;
  if (!sdlReadFile(path, kMaxPictureFileBytes, bytes, &reason)) return std::nullopt;
  const std::optional<PictureSize> header = pictureSizeFromHeader(bytes, &reason);
  if (!header) return std::nullopt;
  if (header->width > kLargestPictureSide || header->height > kLargestPictureSide) {
    reason = std::to_string(header->width) + " x " + std::to_string(header->height) +
             " pixels, more than the " + std::to_string(kLargestPictureSide) + " x " +
             std::to_string(kLargestPictureSide) + " a picture may have";
    return std::nullopt;
  }
  if (bytes.starts_with("\xFF\xD8")) {
    if (const std::size_t scans = jpegScans(bytes); scans > kMostJpegScans) {
      reason = "a JPEG of " + std::to_string(scans) + " scans, more than the " +
               std::to_string(kMostJpegScans) + " a picture has";
      return std::nullopt;
    }
  }
  if (size != nullptr) *size = *header;
  return bytes;
}

// SDL_image writes through this into memory, so that the file itself is written, and checked,
// in one place.
SDL_RWops* appendingRWops(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("cannot seek"); };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

// A screenshot lands whole or not at all: written beside its name, checked (a full disk often
// shows only at the close), then renamed into place. Only a regular file is replaced, so a
// FIFO or a device under that name is neither opened nor swapped away.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::symlink_status(path, failure);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    reason = "there is something other than a regular file there";
    return false;
  }
  const std::string temporary = path + ".partial";
  // Whatever a crashed run left under that name goes first, without being opened.
  fs::remove(temporary, failure);
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    reason = std::string("could not write it (") + std::strerror(errno) + ")";
    fs::remove(temporary, failure);
    return false;
  }
  fs::rename(temporary, path, failure);
  if (failure) {
    reason = failure.message();
    fs::remove(temporary, failure);
    return false;
  }
  return true;
}

}  // namespace engine
