// roomcode_font_baker [--density N] DESCRIPTION.font.json OUTPUT.fnt
//
// Bakes the font the description asks for into OUTPUT.fnt and, next to it, the page picture it
// names; with --density 2 or 3, for a screen with that many pixels per design unit. A failed run
// leaves no part-written file, and never a new .fnt beside an old page or the other way round: both
// are written aside and renamed into place only when both are whole.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/font_baker/bake_error.h"
#include "tools/font_baker/fnt_text.h"
#include "tools/font_baker/font_baking.h"
#include "tools/font_baker/font_description.h"

namespace {

namespace fs = std::filesystem;
using roomcode::BakedFont;
using roomcode::BakeError;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BakeError("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

BakedFont bake(const fs::path& descriptionPath, int density) {
  const std::string source = descriptionPath.string();
  const roomcode::FontDescription description =
      roomcode::parseFontDescription(readFile(descriptionPath), source);
  // An absolute face path replaces the folder.
  const fs::path facePath = descriptionPath.parent_path() / description.facePath;
  try {
    return roomcode::bakeFont(description, facePath.string(), density);
  } catch (const BakeError& error) {
    throw BakeError(source + ": " + error.what());
  }
}

void writeText(const std::string& text, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw BakeError("cannot write " + path.string());
}

void writePng(const BakedFont& font, const fs::path& path) {
  struct Free {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  // SDL wants pixels it may write to, although saving only reads them.
  std::vector<std::uint8_t> pixels = font.pagePixels;
  const std::unique_ptr<SDL_Surface, Free> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), font.pageWidth, font.pageHeight, 32,
                                         font.pageWidth * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw BakeError("cannot make the page picture: " + std::string(SDL_GetError()));
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
    throw BakeError("cannot write " + path.string() + ": " + IMG_GetError());
  }
}

fs::path partOf(const fs::path& path) { return fs::path(path.string() + ".part"); }

void removeAll(std::initializer_list<fs::path> paths) {
  std::error_code ignored;
  for (const fs::path& path : paths) fs::remove(path, ignored);
}

void writeOutputs(const BakedFont& font, const fs::path& fontPath) {
  const fs::path pagePath = fontPath.parent_path() / font.pageFile;
  if (!fontPath.parent_path().empty()) fs::create_directories(fontPath.parent_path());
  try {
    writePng(font, partOf(pagePath));
    writeText(roomcode::fntText(font), partOf(fontPath));
    fs::rename(partOf(pagePath), pagePath);
    fs::rename(partOf(fontPath), fontPath);
  } catch (...) {
    // The page may already be the new one while the .fnt is still the old one.
    removeAll({partOf(pagePath), partOf(fontPath), pagePath, fontPath});
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int density = 1;
  if (arguments.size() == 4 && arguments[0] == "--density" && arguments[1].size() == 1 &&
      arguments[1][0] >= '1' && arguments[1][0] <= '0' + roomcode::kMaxBakeDensity) {
    density = arguments[1][0] - '0';
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() != 2) {
    std::cerr << "usage: roomcode_font_baker [--density 1|2|3] DESCRIPTION.font.json OUTPUT.fnt\n";
    return 2;
  }
  const fs::path fontPath = arguments[1];
  try {
    writeOutputs(bake(arguments[0], density), fontPath);
  } catch (const std::exception& error) {
    std::cerr << "roomcode_font_baker: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
