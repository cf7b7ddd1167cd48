// roomcode_font_baker [--density N] [--catalogue LANG.po]... [--text FILE]...
//                     [--fallback-face FACE[#INDEX]]... [--pages N] DESCRIPTION.font.json
//                     OUTPUT.fnt
//
// Bakes the font the description asks for into OUTPUT.fnt and, next to it, the page pictures it
// names; with --density 2 or 3, for a screen with that many pixels per design unit. A language's
// font also holds every character its catalogue's translations use (--catalogue) and those of
// other texts it shows (--text, UTF-8), drawn from the fallback faces where the description's
// face lacks them, on up to N pages (1 unless --pages says more). A failed run leaves no
// part-written file, and never a new .fnt beside old pages or the other way round: all are
// written aside and renamed into place only when all are whole.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/font_baker/bake_error.h"
#include "tools/font_baker/fnt_text.h"
#include "tools/font_baker/font_baking.h"
#include "tools/font_baker/font_description.h"
#include "tools/font_baker/text_characters.h"

namespace {

namespace fs = std::filesystem;
using roomcode::BakedFont;
using roomcode::BakeError;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BakeError("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Request {
  roomcode::BakeOptions options;
  std::vector<fs::path> catalogues;
  std::vector<fs::path> texts;
  fs::path description;
  fs::path output;
};

// The description's characters and every one the texts use, ascending, each once.
std::vector<char32_t> charactersFor(const roomcode::FontDescription& description,
                                    const Request& request) {
  std::u32string codes(description.characters.begin(), description.characters.end());
  for (const fs::path& catalogue : request.catalogues) {
    for (const std::string& text :
         roomcode::catalogueTranslations(readFile(catalogue), catalogue.string())) {
      codes += roomcode::codePointsOf(text, catalogue.string());
    }
  }
  for (const fs::path& text : request.texts) {
    codes += roomcode::codePointsOf(readFile(text), text.string());
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return {codes.begin(), codes.end()};
}

BakedFont bake(const Request& request) {
  const std::string source = request.description.string();
  roomcode::FontDescription description =
      roomcode::parseFontDescription(readFile(request.description), source);
  description.characters = charactersFor(description, request);
  // An absolute face path replaces the folder.
  const fs::path facePath = request.description.parent_path() / description.facePath;
  try {
    return roomcode::bakeFont(description, {facePath.string(), 0}, request.options);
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

void writePng(const BakedFont& font, const BakedFont::Page& page, const fs::path& path) {
  struct Free {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  // SDL wants pixels it may write to, although saving only reads them.
  std::vector<std::uint8_t> pixels = page.pixels;
  const std::unique_ptr<SDL_Surface, Free> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), font.pageWidth, font.pageHeight, 32,
                                         font.pageWidth * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw BakeError("cannot make the page picture: " + std::string(SDL_GetError()));
  if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
    throw BakeError("cannot write " + path.string() + ": " + IMG_GetError());
  }
}

fs::path partOf(const fs::path& path) { return fs::path(path.string() + ".part"); }

void removeAll(const std::vector<fs::path>& paths) {
  std::error_code ignored;
  for (const fs::path& path : paths) fs::remove(path, ignored);
}

void writeOutputs(const BakedFont& font, const fs::path& fontPath) {
  std::vector<fs::path> pagePaths;
  for (const BakedFont::Page& page : font.pages)
    pagePaths.push_back(fontPath.parent_path() / page.file);
  if (!fontPath.parent_path().empty()) fs::create_directories(fontPath.parent_path());
  try {
    for (std::size_t i = 0; i < font.pages.size(); ++i) {
      writePng(font, font.pages[i], partOf(pagePaths[i]));
    }
    writeText(roomcode::fntText(font), partOf(fontPath));
    for (const fs::path& pagePath : pagePaths) fs::rename(partOf(pagePath), pagePath);
    fs::rename(partOf(fontPath), fontPath);
  } catch (...) {
    // A page may already be the new one while the .fnt is still the old one.
    std::vector<fs::path> written = {partOf(fontPath), fontPath};
    for (const fs::path& pagePath : pagePaths) {
      written.push_back(partOf(pagePath));
      written.push_back(pagePath);
    }
    removeAll(written);
    throw;
  }
}

// A number from 1 to `largest`, or 0 for anything else.
int smallNumber(const std::string& text, int largest) {
  int number = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (status != std::errc{} || end != text.data() + text.size() || number < 1 || number > largest) {
    return 0;
  }
  return number;
}

roomcode::FaceFile faceFileOf(const std::string& text) {
  const std::size_t hash = text.rfind('#');
  if (hash == std::string::npos) return {text, 0};
  const std::string index = text.substr(hash + 1);
  int number = 0;
  const auto [end, status] = std::from_chars(index.data(), index.data() + index.size(), number);
  if (status != std::errc{} || end != index.data() + index.size() || number < 0) {
    throw BakeError("a fallback face's number after # must be a whole number, not \"" + index +
                    "\"");
  }
  return {text.substr(0, hash), number};
}

// Null when the arguments are no request.
std::optional<Request> requestOf(const std::vector<std::string>& arguments) {
  Request request;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool valued = argument.starts_with("--");
    if (valued && i + 1 == arguments.size()) return std::nullopt;
    if (!valued) {
      files.push_back(argument);
    } else if (argument == "--density") {
      request.options.density = smallNumber(arguments[++i], roomcode::kMaxBakeDensity);
      if (request.options.density == 0) return std::nullopt;
    } else if (argument == "--pages") {
      request.options.mostPages = smallNumber(arguments[++i], roomcode::kMostBakePages);
      if (request.options.mostPages == 0) return std::nullopt;
    } else if (argument == "--catalogue") {
      request.catalogues.push_back(arguments[++i]);
    } else if (argument == "--text") {
      request.texts.push_back(arguments[++i]);
    } else if (argument == "--fallback-face") {
      request.options.fallbackFaces.push_back(faceFileOf(arguments[++i]));
    } else {
      return std::nullopt;
    }
  }
  if (files.size() != 2) return std::nullopt;
  request.description = files[0];
  request.output = files[1];
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const std::optional<Request> request = requestOf(arguments);
    if (!request) {
      std::cerr << "usage: roomcode_font_baker [--density 1|2|3] [--catalogue LANG.po]... "
                   "[--text FILE]... [--fallback-face FACE[#INDEX]]... [--pages 1-"
                << roomcode::kMostBakePages << "] DESCRIPTION.font.json OUTPUT.fnt\n";
      return 2;
    }
    writeOutputs(bake(*request), request->output);
  } catch (const std::exception& error) {
    std::cerr << "roomcode_font_baker: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
