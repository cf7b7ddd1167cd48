// The offscreen backend is checked through what it saves: pictures are made by the tests, drawn,
// and the screenshot is read back pixel by pixel. The SDL backend's input translation runs
// here too, on SDL's windowless video driver, fed with events pushed into SDL's queue.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/backend/sdl/picture_decoder.h"
#include "engine/backend/sdl/sdl_accelerometer.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/log.h"
#include "support/captured_errors.h"
#include "support/sdl_events.h"
#include "support/without_threads.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr Color4B kOpaqueBlack{0, 0, 0, 255};
constexpr Color4B kOpaqueWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A folder of its own for each test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "roomcode_backend_XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) path_ = made;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void paint(SDL_Surface* picture, SDL_Rect area, Color4B color) {
  SDL_FillRect(picture, &area, SDL_MapRGBA(picture->format, color.r, color.g, color.b, color.a));
}

SurfacePtr solidPicture(int width, int height, Color4B color) {
  SurfacePtr picture(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  paint(picture.get(), SDL_Rect{0, 0, width, height}, color);
  return picture;
}

std::string savePng(const SurfacePtr& picture, const std::string& path) {
  EXPECT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0) << IMG_GetError();
  return path;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describe(Color4B c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

// Blending rounds differently from one pixel loop to another, hence the tolerance.
::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance) {
  const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
      near(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected "
                                       << describe(expected) << " within " << tolerance;
}

// A saved PNG, decoded again.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    SurfacePtr decoded(IMG_Load(path.c_str()));
    if (decoded) {
      surface_.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
  }

  bool loaded() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }

  Color4B at(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Color4B color;
    SDL_GetRGBA(pixel, surface_->format, &color.r, &color.g, &color.b, &color.a);
    return color;
  }

 private:
  SurfacePtr surface_;
};

struct PixelCheck {
  int x;
  int y;
  Color4B expected;
  int tolerance = 0;
};

void expectPixels(const Picture& picture, const std::vector<PixelCheck>& checks) {
  for (const PixelCheck& check : checks) {
    EXPECT_TRUE(colorNear(picture.at(check.x, check.y), check.expected, check.tolerance))
        << "at (" << check.x << ", " << check.y << ")";
  }
}

using testing_support::CapturedErrors;
using testing_support::exitStatusWithoutThreads;
using testing_support::kWithoutThreadsStatuses;

// --- loading -------------------------------------------------------------------------------------

TEST(OffscreenBackendLoading, ReportsPictureSizesWithoutAView) {
  TempFolder folder;
  const std::string png = savePng(solidPicture(3, 5, kRed), folder / "tall.png");
  const std::string jpeg = folder / "wide.jpg";
  ASSERT_EQ(IMG_SaveJPG(solidPicture(7, 2, kBlue).get(), jpeg.c_str(), 90), 0) << IMG_GetError();

  auto backend = makeOffscreenBackend();
  std::string error;
  const TextureInfo first = backend->renderer().loadTexture(png, &error);
  const TextureInfo second = backend->renderer().loadTexture(jpeg, &error);

  EXPECT_EQ(first.id, 1u) << error;
  EXPECT_EQ(first.width, 3);
  EXPECT_EQ(first.height, 5);
  EXPECT_EQ(second.id, 2u) << error;
  EXPECT_EQ(second.width, 7);
  EXPECT_EQ(second.height, 2);
  EXPECT_FALSE(backend->platform().hasView());
}

TEST(OffscreenBackendLoading, UnreadableFilesGiveNoTextureAndSayWhy) {
  TempFolder folder;
  const std::string png = readBytes(savePng(solidPicture(16, 16, kRed), folder / "good.png"));
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // no bytes: the file does not exist
  };
  const Case cases[] = {
      {"missing.png", std::nullopt},
      {"empty.png", ""},
      {"garbage.png", "this is a note, not a picture"},
      {"truncated.png", png.substr(0, png.size() / 2)},
  };

  auto backend = makeOffscreenBackend();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / c.name;
    if (c.bytes) writeBytes(path, *c.bytes);
    std::string error;
    const TextureInfo info = backend->renderer().loadTexture(path, &error);
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    EXPECT_FALSE(error.empty());
  }
}

TEST(OffscreenBackendLoading, AReleasedPictureIsFreedAndItsIdServesTheNextOne) {
  TempFolder folder;
  const std::string png = savePng(solidPicture(3, 5, kRed), folder / "tall.png");
  SdlRenderer renderer;
  std::string error;
  const TextureInfo first = renderer.loadTexture(png, &error);
  const TextureInfo second = renderer.loadTexture(png, &error);
  renderer.releaseTexture(first.id);
  renderer.releaseTexture(first.id);  // twice is harmless
  EXPECT_EQ(renderer.liveTextureCount(), 1u);
  const TextureInfo third = renderer.loadTexture(png, &error);
  EXPECT_EQ(third.id, first.id) << error;
  EXPECT_NE(third.id, second.id);
  EXPECT_EQ(renderer.liveTextureCount(), 2u);
}

// A page makes its first screen's textures a few pixels at a time before its first frame: a
// call makes at least one, more while they fit, and says when none was left.
TEST(OffscreenBackendLoading, TexturesAreMadeAheadAFewPixelsAtATimeUntilNoneIsLeft) {
  TempFolder folder;
  SdlRenderer renderer;
  std::string error;
  for (const auto& [name, width] : {std::pair{"a.png", 10}, {"b.png", 10}, {"c.png", 20}}) {
    ASSERT_NE(
        renderer.loadTexture(savePng(solidPicture(width, 10, kRed), folder / name), &error).id, 0u)
        << error;
  }
  EXPECT_FALSE(renderer.makeWaitingTextures(1000)) << "made textures without a renderer";
  const SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_XRGB8888));
  renderer.drawWith(RendererPtr(SDL_CreateSoftwareRenderer(target.get())), nullptr, target.get());
  EXPECT_TRUE(renderer.makeWaitingTextures(250));  // a and b; c would pass the 250 pixels
  EXPECT_TRUE(renderer.makeWaitingTextures(50));   // c, larger than asked, since it is the first
  EXPECT_FALSE(renderer.makeWaitingTextures(1000));
}

// Whether a picture covers what is under it is found where it is decoded, off the frame that
// first draws it; one pixel less than opaque, wherever it lies, makes it a picture to blend.
TEST(PictureDecoderTest, FindsWhetherEveryPixelIsOpaque) {
  TempFolder folder;
  struct Case {
    const char* name;
    SDL_Rect spot;  // painted with `spotColor` over an opaque red picture of 6 x 4
    Color4B spotColor;
    bool opaque;
  };
  const Case cases[] = {
      {"all opaque", {0, 0, 0, 0}, kRed, true},
      {"last pixel one step translucent", {5, 3, 1, 1}, Color4B{255, 0, 0, 254}, false},
      {"first pixel clear", {0, 0, 1, 1}, Color4B{0, 0, 0, 0}, false},
      {"a row half clear", {3, 2, 3, 1}, Color4B{0, 0, 255, 0}, false},
  };
  PictureDecoder decoder;
  for (const Case& c : cases) {
    SurfacePtr picture = solidPicture(6, 4, kRed);
    paint(picture.get(), c.spot, c.spotColor);
    const std::string png = savePng(picture, folder / (std::string(c.name) + ".png"));
    const DecodedPicture now = decodePicture(png);
    ASSERT_TRUE(now.surface) << c.name;
    EXPECT_EQ(now.opaque, c.opaque) << c.name << ", decoded now";
    decoder.request(png);
    const std::optional<DecodedPicture> ahead = decoder.take(png);
    ASSERT_TRUE(ahead && ahead->surface) << c.name;
    EXPECT_EQ(ahead->opaque, c.opaque) << c.name << ", decoded ahead";
  }
}

TEST(PictureDecoderTest, HandsOverWhatItDecodedAheadOnceAndOnlyWhatWasAskedFor) {
  TempFolder folder;
  const std::string tall = savePng(solidPicture(3, 5, kRed), folder / "tall.png");
  const std::string wide = savePng(solidPicture(7, 2, kBlue), folder / "wide.png");
  PictureDecoder decoder;
  EXPECT_FALSE(decoder.take(tall)) << "never asked for";
  decoder.request(tall);
  decoder.request(tall);  // twice is once
  decoder.request(folder / "missing.png");
  decoder.request(wide);
  const std::optional<DecodedPicture> first = decoder.take(tall);
  ASSERT_TRUE(first && first->surface);
  EXPECT_EQ(first->surface->w, 3);
  EXPECT_EQ(first->surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_FALSE(decoder.take(tall)) << "handed over once";
  const std::optional<DecodedPicture> missing = decoder.take(folder / "missing.png");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->surface, nullptr);
  EXPECT_FALSE(missing->error.empty());
  const std::optional<DecodedPicture> second = decoder.take(wide);
  ASSERT_TRUE(second && second->surface);
  EXPECT_EQ(second->surface->h, 2);
}

TEST(PictureDecoderTest, KeepsOnlyTheNewestResultsNobodyTook) {
  TempFolder folder;
  std::vector<std::string> files;
  // One thread, so that the last result is the newest.
  PictureDecoder decoder(nullptr, 1);
  for (std::size_t i = 0; i < PictureDecoder::kMaxWaitingResults + 4; ++i) {
    files.push_back(savePng(solidPicture(2, 2, kRed), folder / ("p" + std::to_string(i) + ".png")));
    decoder.request(files.back());
  }
  // The last one taken waits for every earlier one to be done.
  EXPECT_TRUE(decoder.take(files.back()));
  EXPECT_FALSE(decoder.take(files.front())) << "the oldest untaken result was dropped";
  EXPECT_TRUE(decoder.take(files[files.size() - 2]));
}

// The JPEG at `from` with its one scan given `scans` times over: what a progressive picture of
// that many scans holds.
std::string jpegOfScans(const std::string& from, int scans, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t scan = bytes.find("\xFF\xDA");
  const std::size_t end = bytes.rfind("\xFF\xD9");
  std::string out = bytes.substr(0, end);
  for (int i = 1; i < scans; ++i) out += bytes.substr(scan, end - scan);
  std::ofstream(to, std::ios::binary) << out << "\xFF\xD9";
  return to.string();
}

// Where no thread can be made, what was asked for is not waited for: the caller decodes it.
TEST(PictureDecoderTest, NoThreadToDecodeOnLeavesTheDecodingToTheCaller) {
  TempFolder folder;
  const std::string picture = savePng(solidPicture(3, 5, kRed), folder / "p.png");
  // Readable by the user the child becomes.
  fs::permissions(folder.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const int status = exitStatusWithoutThreads([&picture](const std::vector<std::string>& errors) {
    PictureDecoder decoder;
    decoder.request(picture);
    decoder.request(picture + ".2");
    if (decoder.take(picture)) return 12;
    if (const DecodedPicture decoded = decodePicture(picture); !decoded.surface) {
      std::fprintf(stderr, "%s\n", decoded.error.c_str());
      return 13;
    }
    if (errors.size() != 1 ||
        errors[0].find("decoding them on the game's thread") == std::string::npos) {
      return 14;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << kWithoutThreadsStatuses;
}

// Only regular files are opened (a FIFO would block the load for good), and a picture's size is
// read from its header before anything is decoded: a small file may claim gigabytes.
TEST(OffscreenBackendLoading, HostileFilesAndOversizedPicturesAreRefusedBeforeDecoding) {
  TempFolder folder;
  fs::create_directory(folder / "folder.png");
  ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
  const std::string wideJpeg = folder / "wide.jpg";
  ASSERT_EQ(IMG_SaveJPG(solidPicture(4097, 1, kBlue).get(), wideJpeg.c_str(), 90), 0);
  const std::string oneScan = folder / "one_scan.jpg";
  ASSERT_EQ(IMG_SaveJPG(solidPicture(8, 8, kBlue).get(), oneScan.c_str(), 90), 0);
  struct Case {
    std::string path;
    int width;  // 0: refused
    const char* reason;
  };
  const std::vector<Case> cases = {
      {oneScan, 8, ""},
      {jpegOfScans(oneScan, 101, folder / "scans101.jpg"), 0,
       "a JPEG of 101 scans, more than the 100 a picture has"},
      {jpegOfScans(oneScan, 10000, folder / "scans10000.jpg"), 0, "a JPEG of 10000 scans"},
      {savePng(solidPicture(4096, 1, kRed), folder / "widest.png"), 4096, ""},
      {savePng(solidPicture(1, 4096, kRed), folder / "tallest.png"), 1, ""},
      {savePng(solidPicture(4097, 1, kRed), folder / "too_wide.png"), 0,
       "4097 x 1 pixels, more than the 4096 x 4096 a picture may have"},
      {savePng(solidPicture(2, 4097, kRed), folder / "too_tall.png"), 0,
       "2 x 4097 pixels, more than the 4096 x 4096"},
      {wideJpeg, 0, "4097 x 1 pixels, more than the 4096 x 4096"},
      {folder / "folder.png", 0, "not a regular file"},
      {folder / "fifo.png", 0, "not a regular file"},
      {"/dev/zero", 0, "not a regular file"},
      {folder / "huge.png", 0, "larger than 33554432 bytes"},
  };
  fs::resize_file(savePng(solidPicture(1, 1, kRed), folder / "huge.png"), 32 * 1024 * 1024 + 1);
  auto backend = makeOffscreenBackend();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const TextureInfo info = backend->renderer().loadTexture(c.path, &error);
    EXPECT_EQ(info.width, c.width) << error;
    EXPECT_EQ(info.id != 0, c.width != 0);
    if (c.width == 0) {
      EXPECT_EQ(error.find(c.reason), 0u) << error;
    }
  }
}

// Each picture may be as large as a picture may be, and still a set of them would take
// gigabytes decoded: past the budget a picture is refused before it is decoded, until pictures
// held go and leave room for it.
TEST(OffscreenBackendLoading, PicturesPastTheBudgetAreRefusedUntilOthersGo) {
  TempFolder folder;
  const std::string largest = savePng(solidPicture(4096, 4096, kRed), folder / "largest.png");
  constexpr std::size_t kLargestBytes = std::size_t{4} * 4096 * 4096;
  const std::size_t fitting = SdlRenderer::kPictureBudgetBytes / kLargestBytes;
  auto backend = makeOffscreenBackend();
  std::vector<TextureId> held;
  std::string error;
  for (std::size_t i = 0; i < fitting; ++i) {
    held.push_back(backend->renderer().loadTexture(largest, &error).id);
    ASSERT_NE(held.back(), 0u) << i << ": " << error;
  }
  EXPECT_EQ(backend->renderer().loadTexture(largest, &error).id, 0u);
  EXPECT_EQ(error,
            "4096 x 4096 pixels (64 MiB decoded) would take the pictures held past their 256 MiB");
  backend->renderer().releaseTexture(held.back());
  EXPECT_NE(backend->renderer().loadTexture(largest, &error).id, 0u) << error;
}

// What counts against the budget: the pictures held, and those decoded ahead until they are
// taken or dropped; never one twice.
TEST(OffscreenBackendLoading, PicturesHeldAndDecodedAheadShareOneBudget) {
  constexpr int kSide = 16;
  constexpr std::size_t kPictureBytes = 4 * kSide * kSide;
  struct Case {
    const char* what;
    int loaded;      // pictures loaded and held
    int released;    // of them released again
    int aheadTaken;  // decoded ahead, then loaded (and held)
    bool nextFits;   // whether one more picture then fits in a budget of four
  };
  const std::vector<Case> cases = {
      {"three held leave room for a fourth", 3, 0, 0, true},
      {"four held fill it", 4, 0, 0, false},
      {"a released picture gives its part back", 4, 1, 0, true},
      {"a picture decoded ahead and loaded counts once", 1, 0, 2, true},
      {"pictures decoded ahead and loaded count", 2, 0, 2, false},
  };
  TempFolder folder;
  const std::string picture = savePng(solidPicture(kSide, kSide, kBlue), folder / "p.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlRenderer renderer(4 * kPictureBytes);
    std::string error;
    std::vector<TextureId> held;
    for (int i = 0; i < c.loaded; ++i) held.push_back(renderer.loadTexture(picture, &error).id);
    for (int i = 0; i < c.released; ++i) renderer.releaseTexture(held[i]);
    for (int i = 0; i < c.aheadTaken; ++i) {
      const std::string ahead = folder / ("ahead" + std::to_string(i) + ".png");
      fs::copy_file(picture, ahead, fs::copy_options::overwrite_existing);
      renderer.prefetchTexture(ahead);
      ASSERT_NE(renderer.loadTexture(ahead, &error).id, 0u) << error;
    }
    EXPECT_EQ(renderer.loadTexture(picture, &error).id != 0, c.nextFits) << error;
  }
}

// A result waiting to be taken holds its part; one that found no room is not kept, so that it
// is decoded again when it is wanted, by when there may be room.
TEST(PictureDecoderTest, ResultsWaitingHoldTheirPartAndThoseThatDidNotFitAreNotKept) {
  TempFolder folder;
  const std::string first = savePng(solidPicture(8, 8, kRed), folder / "first.png");
  const std::string second = savePng(solidPicture(8, 8, kRed), folder / "second.png");
  const std::string third = savePng(solidPicture(8, 8, kRed), folder / "third.png");
  PictureBudget budget(2 * 4 * 8 * 8);
  PictureDecoder decoder(&budget, 1);
  decoder.request(first);
  decoder.request(second);
  decoder.request(third);
  // One worker decodes in order: once the third is done, the first two wait and fill the budget.
  EXPECT_FALSE(decoder.take(third)) << "decoded ahead with no room, and kept";
  EXPECT_TRUE(decodePicture(third, &budget).overBudget);
  const std::optional<DecodedPicture> taken = decoder.take(first);
  ASSERT_TRUE(taken && taken->surface);
  EXPECT_TRUE(decodePicture(third, &budget).overBudget) << "the first, taken, is still held";
  EXPECT_TRUE(decoder.take(second));  // and dropped at once
  const DecodedPicture now = decodePicture(third, &budget);
  EXPECT_TRUE(now.surface) << now.error;
}

// Every launch of the game on one backend asks for each picture again; keeping a copy each
// time made a long random run grow by a whole set of pictures per launch.
// --- the view ------------------------------------------------------------------------------------

TEST(OffscreenBackendView, OpensAnOffscreenViewOfTheAskedSize) {
  auto backend = makeOffscreenBackend();
  EXPECT_FALSE(backend->platform().hasView());
  EXPECT_EQ(backend->platform().frameSize(), (Size{0, 0}));

  {
    CapturedErrors errors;
    for (auto [width, height] : {std::pair{0, 80}, std::pair{48, 0}, std::pair{-1, -1}}) {
      EXPECT_FALSE(backend->platform().openView("Room Code", width, height))
          << width << " × " << height;
    }
    EXPECT_EQ(errors.lines().size(), 3u);
  }
  EXPECT_FALSE(backend->platform().hasView());

  ASSERT_TRUE(backend->platform().openView("Room Code", 48, 80));
  EXPECT_TRUE(backend->platform().hasView());
  EXPECT_EQ(backend->platform().frameSize(), (Size{48, 80}));
}

TEST(OffscreenBackendView, DrawsOnlyWhenAskedAndReadsNoInput) {
  auto backend = makeOffscreenBackend();
  ASSERT_TRUE(backend->platform().openView("Room Code", 48, 80));
  EXPECT_FALSE(backend->platform().drawsEveryFrame());

  backend->platform().setAccelerometerEnabled(true);
  std::vector<InputEvent> events{InputEvent::keyReleased(KeyCode::Back)};
  backend->platform().pollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputType::KeyReleased);
}

TEST(OffscreenBackendView, ScreenshotNeedsAViewAndAWritablePath) {
  TempFolder folder;
  auto backend = makeOffscreenBackend();
  std::string error;
  EXPECT_FALSE(backend->renderer().saveScreenshot(folder / "shot.png", &error));
  EXPECT_FALSE(error.empty());

  ASSERT_TRUE(backend->platform().openView("Room Code", 8, 8));
  backend->renderer().beginFrame();
  error.clear();
  EXPECT_FALSE(backend->renderer().saveScreenshot(folder / "no-such-folder/shot.png", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(folder / "no-such-folder/shot.png"));
}

// A full disk often shows only when the file is closed; the old screenshot must survive it,
// and no half-written file may be left in its place.
TEST(OffscreenBackendView, AScreenshotThatCannotBeWrittenWholeFailsAndLeavesTheOldOne) {
  TempFolder folder;
  auto backend = makeOffscreenBackend();
  ASSERT_TRUE(backend->platform().openView("Room Code", 64, 64));
  backend->renderer().beginFrame();
  const std::string path = folder / "shot.png";
  std::string error;
  ASSERT_TRUE(backend->renderer().saveScreenshot(path, &error)) << error;
  const std::string before = readBytes(path);

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  tiny.rlim_cur = 16;  // smaller than any PNG: the write fails part-way, like a full disk
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool saved16 = backend->renderer().saveScreenshot(path, &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved16);
  EXPECT_NE(error.find("could not write it"), std::string::npos) << error;
  EXPECT_EQ(readBytes(path), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

#ifdef __linux__
TEST(OffscreenBackendView, UserDataFolderIsTheAppsOwnFolderUnderXdgDataHome) {
  TempFolder folder;
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> saved = previous ? std::optional(previous) : std::nullopt;
  setenv("XDG_DATA_HOME", folder.path().c_str(), 1);

  const std::string dataFolder = makeOffscreenBackend()->platform().userDataFolder("RoomCode");

  if (saved) {
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(dataFolder, (folder.path() / "RoomCode/").string());
  EXPECT_TRUE(fs::is_directory(dataFolder));
}

// The desktop's locale settings are the languages the game is asked for: its main locale first,
// then the fallbacks in the order a person gave them.
TEST(SdlPlatformLocales, TheDesktopsPreferredLanguagesComeInItsOrder) {
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> language = saved("LANGUAGE");
  const std::optional<std::string> lang = saved("LANG");
  setenv("LANGUAGE", "pt_BR:de", 1);
  setenv("LANG", "ru_RU.UTF-8", 1);
  const std::vector<std::string> locales = makeSdlBackend()->platform().preferredLocales();
  for (const auto& [name, value] : {std::pair{"LANGUAGE", language}, std::pair{"LANG", lang}}) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  EXPECT_EQ(locales, (std::vector<std::string>{"ru_RU", "pt_BR", "de"}));
}

// An empty or relative XDG_DATA_HOME counts as unset: the folder is under ~/.local/share, never
// at the root of the disk nor in the working folder.
TEST(OffscreenBackendView, UserDataFolderIgnoresAnEmptyOrRelativeXdgDataHome) {
  const std::optional<std::string> savedHome =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
  const std::optional<std::string> savedDataHome =
      std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME"))
                                   : std::nullopt;
  const fs::path workingFolder = fs::current_path();
  for (const char* dataHome : {"", "data", "./data", "~/data"}) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + dataHome);
    TempFolder home;
    TempFolder working;
    fs::current_path(working.path());
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome, 1);
    const std::string dataFolder = makeOffscreenBackend()->platform().userDataFolder("RoomCode");
    fs::current_path(workingFolder);
    EXPECT_EQ(dataFolder, (home.path() / ".local/share/RoomCode/").string());
    EXPECT_TRUE(fs::is_empty(working.path())) << "made a folder in the working one";
  }
  for (const auto& [name, saved] :
       {std::pair{"HOME", savedHome}, {"XDG_DATA_HOME", savedDataHome}}) {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
}
#endif

// --- drawing -------------------------------------------------------------------------------------

class OffscreenDrawing : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 30;

  void SetUp() override {
    // Loaded before the view exists, as the engine does for picture sizes.
    white_ = load(solidPicture(4, 4, kOpaqueWhite), "white.png");
    ASSERT_NE(white_.id, 0u);
    ASSERT_TRUE(backend_->platform().openView("Room Code", kWidth, kHeight));
  }

  TextureInfo load(const SurfacePtr& picture, const std::string& name) {
    std::string error;
    const TextureInfo info =
        backend_->renderer().loadTexture(savePng(picture, folder_ / name), &error);
    EXPECT_NE(info.id, 0u) << error;
    return info;
  }

  static Quad wholeTexture(const TextureInfo& texture, PixelRect dest, Color4B tint) {
    const PixelRect all{0, 0, static_cast<float>(texture.width),
                        static_cast<float>(texture.height)};
    return Quad{texture.id, all, dest, tint};
  }

  Picture screenshot() {
    const std::string path = folder_ / "shot.png";
    std::string error;
    EXPECT_TRUE(backend_->renderer().saveScreenshot(path, &error)) << error;
    return Picture(path);
  }

  TempFolder folder_;
  std::unique_ptr<SdlBackend> backend_ = makeOffscreenBackend();
  TextureInfo white_;
};

// One-pixel black and white columns drawn at a fraction of their size: each pixel shows their
// grey average, not a pick of the columns, however small the picture is drawn.
TEST_F(OffscreenDrawing, APictureDrawnFarSmallerShowsTheAverageOfItsPixels) {
  SurfacePtr stripes = solidPicture(100, 100, kOpaqueBlack);
  for (int x = 1; x < 100; x += 2) paint(stripes.get(), SDL_Rect{x, 0, 1, 100}, kOpaqueWhite);
  const TextureInfo picture = load(stripes, "stripes.png");
  for (const float size : {30.0f, 20.0f, 12.0f}) {
    SCOPED_TRACE(size);
    backend_->renderer().beginFrame();
    backend_->renderer().drawQuad(wholeTexture(picture, PixelRect{0, 0, size, size}, kOpaqueWhite));
    backend_->renderer().endFrame();
    const Picture shot = screenshot();
    for (int y = 1; y + 1 < static_cast<int>(size); ++y) {
      for (int x = 1; x + 1 < static_cast<int>(size); ++x) {
        ASSERT_TRUE(colorNear(shot.at(x, y), Color4B{128, 128, 128, 255}, 40))
            << "at (" << x << ", " << y << ")";
      }
    }
  }
}

// A black pixel beside a white one, stretched to twenty pixels: between them it blends from
// one to the other rather than stepping.
TEST_F(OffscreenDrawing, APictureDrawnLargerBlendsBetweenItsPixels) {
  SurfacePtr pair = solidPicture(2, 1, kOpaqueBlack);
  paint(pair.get(), SDL_Rect{1, 0, 1, 1}, kOpaqueWhite);
  const TextureInfo picture = load(pair, "pair.png");
  backend_->renderer().beginFrame();
  backend_->renderer().drawQuad(wholeTexture(picture, PixelRect{0, 0, 20, 4}, kOpaqueWhite));
  backend_->renderer().endFrame();
  expectPixels(screenshot(), {{1, 2, kOpaqueBlack, 30},
                              {10, 2, Color4B{128, 128, 128, 255}, 30},
                              {18, 2, kOpaqueWhite, 30}});
}

// A picture's place, a fraction of a pixel off the grid, goes to the nearest pixel edges: it
// moves by less than half a pixel and keeps its size to the pixel.
TEST_F(OffscreenDrawing, APictureBetweenPixelsCoversThePixelsNearestItsEdges) {
  backend_->renderer().beginFrame();
  backend_->renderer().drawQuad(
      wholeTexture(white_, PixelRect{10.6f, 5.4f, 20.8f, 10.2f}, kOpaqueWhite));
  backend_->renderer().endFrame();
  expectPixels(screenshot(), {{10, 10, kOpaqueBlack},
                              {11, 10, kOpaqueWhite},
                              {30, 10, kOpaqueWhite},
                              {31, 10, kOpaqueBlack},
                              {20, 4, kOpaqueBlack},
                              {20, 5, kOpaqueWhite},
                              {20, 15, kOpaqueWhite},
                              {20, 16, kOpaqueBlack}});
}

// A white square in clear pixels, drawn scaled over white: its soft edges stay white, as the
// black the clear pixels hold never shows.
TEST_F(OffscreenDrawing, TheSoftEdgesOfAScaledPictureTakeNoColourFromItsClearPixels) {
  SurfacePtr square = solidPicture(8, 8, Color4B{0, 0, 0, 0});
  paint(square.get(), SDL_Rect{2, 2, 4, 4}, kOpaqueWhite);
  const TextureInfo picture = load(square, "square.png");
  backend_->renderer().beginFrame();
  backend_->renderer().fillRect(PixelRect{0, 0, kWidth, kHeight}, kOpaqueWhite);
  backend_->renderer().drawQuad(
      wholeTexture(picture, PixelRect{3.3f, 3.3f, 11.0f, 11.0f}, kOpaqueWhite));
  backend_->renderer().endFrame();
  const Picture shot = screenshot();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_TRUE(colorNear(shot.at(x, y), kOpaqueWhite, 3)) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST_F(OffscreenDrawing, TintsAndStretchesAQuadUnderAHalfBlackFill) {
  backend_->renderer().beginFrame();
  // The 4 × 4 picture stretched over x 10..17, y 5..10; the fill covers its right half and
  // goes on past it.
  backend_->renderer().drawQuad(wholeTexture(white_, PixelRect{10, 5, 8, 6}, kRed));
  backend_->renderer().fillRect(PixelRect{14, 5, 10, 6}, Color4B{0, 0, 0, 128});
  const Picture shot = screenshot();
  backend_->renderer().endFrame();

  ASSERT_TRUE(shot.loaded());
  EXPECT_EQ(shot.width(), kWidth);
  EXPECT_EQ(shot.height(), kHeight);
  const Color4B darkRed{127, 0, 0, 255};
  expectPixels(shot, {
                         {10, 5, kRed},
                         {13, 10, kRed},
                         {14, 5, darkRed, 1},
                         {17, 10, darkRed, 1},
                         {18, 8, kOpaqueBlack},
                         {9, 7, kOpaqueBlack},
                         {12, 4, kOpaqueBlack},
                         {12, 11, kOpaqueBlack},
                         {24, 8, kOpaqueBlack},
                         {0, 0, kOpaqueBlack},
                         {kWidth - 1, kHeight - 1, kOpaqueBlack},
                     });
}

TEST_F(OffscreenDrawing, TintMultipliesColourAndAlphaOverBlack) {
  struct Case {
    const char* name;
    Color4B texture;
    Color4B tint;
    Color4B expected;
  };
  const Case cases[] = {
      {"white tint changes nothing", {200, 100, 50, 255}, kOpaqueWhite, {200, 100, 50, 255}},
      {"tint scales each channel", {100, 200, 255, 255}, {128, 128, 128, 255}, {50, 100, 128, 255}},
      {"tint alpha fades", kOpaqueWhite, {0, 255, 0, 128}, {0, 128, 0, 255}},
      {"texture alpha fades", {255, 255, 255, 128}, kOpaqueWhite, {128, 128, 128, 255}},
      {"both alphas multiply", {255, 255, 255, 128}, {255, 255, 255, 128}, {64, 64, 64, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextureInfo texture = load(solidPicture(2, 2, c.texture), "tinted.png");
    backend_->renderer().beginFrame();
    backend_->renderer().drawQuad(wholeTexture(texture, PixelRect{0, 0, kWidth, kHeight}, c.tint));
    const Picture shot = screenshot();
    backend_->renderer().endFrame();
    ASSERT_TRUE(shot.loaded());
    expectPixels(shot, {{kWidth / 2, kHeight / 2, c.expected, 1}});
  }
}

TEST_F(OffscreenDrawing, DrawsOnlyTheSourceRectangle) {
  SurfacePtr halves = solidPicture(4, 2, kRed);
  paint(halves.get(), SDL_Rect{2, 0, 2, 2}, kBlue);
  const TextureInfo texture = load(halves, "halves.png");
  for (auto [sourceX, expected] : {std::pair{0.0f, kRed}, std::pair{2.0f, kBlue}}) {
    SCOPED_TRACE(describe(expected));
    backend_->renderer().beginFrame();
    backend_->renderer().drawQuad(Quad{texture.id, PixelRect{sourceX, 0, 2, 2},
                                       PixelRect{0, 0, kWidth, kHeight}, kOpaqueWhite});
    const Picture shot = screenshot();
    backend_->renderer().endFrame();
    ASSERT_TRUE(shot.loaded());
    expectPixels(shot, {{0, 0, expected},
                        {kWidth / 2, kHeight / 2, expected},
                        {kWidth - 1, kHeight - 1, expected}});
  }
}

// What SDL's software renderer makes of a quad drawn scaled, on a screen-like surface of the
// view's size: the picture the renderer's own drawing must match pixel for pixel.
// With `filled`, that area is filled with a colour first (as a changed area is cleared before
// it is drawn again), which shows whether the quad covers it or lets it through.
std::vector<Uint32> drawnBySdlAlone(const SurfacePtr& picture, const Quad& quad, int width,
                                    int height, const PixelRect* filled = nullptr) {
  const SurfacePtr target(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
  const RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  const TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), picture.get()));
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(texture.get(), quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture.get(), quad.color.a);
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer.get());
  if (filled != nullptr) {
    SDL_SetRenderDrawColor(renderer.get(), 40, 80, 120, 255);
    const SDL_Rect area{static_cast<int>(filled->x), static_cast<int>(filled->y),
                        static_cast<int>(filled->width), static_cast<int>(filled->height)};
    SDL_RenderFillRect(renderer.get(), &area);
  }
  const SDL_Rect source{static_cast<int>(quad.source.x), static_cast<int>(quad.source.y),
                        static_cast<int>(quad.source.width), static_cast<int>(quad.source.height)};
  // The renderer moves a picture's edges to the nearest pixel edges, where SDL alone would cut
  // them down; a quarter pixel in keeps SDL's cut from taking one more.
  const float left = std::round(quad.dest.x);
  const float top = std::round(quad.dest.y);
  const float right = std::round(quad.dest.x + quad.dest.width);
  const float bottom = std::round(quad.dest.y + quad.dest.height);
  const SDL_FRect dest{left + 0.25f, top + 0.25f, right - left + 0.25f, bottom - top + 0.25f};
  SDL_RenderCopyF(renderer.get(), texture.get(), &source, &dest);
  std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
  EXPECT_EQ(SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 width * 4),
            0);
  return pixels;
}

int pixelsDiffering(const Picture& shot, const std::vector<Uint32>& expected) {
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const Color4B c = shot.at(x, y);
      const Uint32 pixel = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
      differing += pixel == expected[static_cast<std::size_t>(y) * shot.width() + x] ? 0 : 1;
    }
  }
  return differing;
}

// The renderer keeps each scaled picture scaled once; drawn from there it must look as SDL
// draws it scaled, and the same again when it is drawn anew inside a clip over the last frame.
// A ramp of colours, translucent or opaque.
SurfacePtr rampPicture(bool opaque) {
  SurfacePtr picture = solidPicture(12, 10, kOpaqueWhite);
  const auto level = [](int v) { return static_cast<Uint8>(v); };
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      paint(picture.get(), SDL_Rect{x, y, 1, 1},
            Color4B{level(x * 21), level(y * 25), level(255 - x * 9 - y * 7),
                    opaque ? Uint8{255} : level(60 + x * 16)});
    }
  }
  return picture;
}

// The renderer keeps each scaled picture scaled once and copies opaque ones instead of
// blending them; drawn so, a picture must look as SDL draws it, and the same again when it is
// drawn anew inside a clip over the last frame.
TEST_F(OffscreenDrawing, PicturesLookAsSdlDrawsThemWholeAndInParts) {
  const SurfacePtr translucent = rampPicture(false);
  const SurfacePtr opaque = rampPicture(true);
  const TextureInfo translucentTexture = load(translucent, "ramp.png");
  const TextureInfo opaqueTexture = load(opaque, "opaque-ramp.png");
  const PixelRect whole{0, 0, 12, 10};
  struct Case {
    const char* what;
    bool opaque;
    PixelRect source;
    PixelRect dest;
    Color4B tint;
  };
  const Case cases[] = {
      {"enlarged unevenly at a fraction of a pixel",
       false,
       whole,
       {3.4f, 2.7f, 30.6f, 23.9f},
       kOpaqueWhite},
      {"shrunk", false, whole, {5, 5, 7.5f, 6.2f}, kOpaqueWhite},
      {"a part of it, tinted", false, {2, 1, 6, 5}, {0.5f, 0.5f, 25, 21}, {200, 120, 255, 180}},
      {"past the top left corner", false, whole, {-7.3f, -4.1f, 36, 30}, kOpaqueWhite},
      {"past the bottom right corner", false, whole, {20, 15, 36, 30}, {255, 255, 255, 128}},
      {"opaque, enlarged", true, whole, {3.4f, 2.7f, 30.6f, 23.9f}, kOpaqueWhite},
      {"opaque, at its own size", true, whole, {12, 9, 12, 10}, kOpaqueWhite},
      {"opaque, faded", true, whole, {1, 1, 36, 28}, {255, 255, 255, 100}},
      {"opaque, tinted", true, whole, {1, 1, 36, 28}, {90, 255, 40, 255}},
  };
  Renderer& renderer = backend_->renderer();
  const PixelRect clip{10, 8, 9, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Quad quad{c.opaque ? opaqueTexture.id : translucentTexture.id, c.source, c.dest, c.tint};
    const std::vector<Uint32> expected =
        drawnBySdlAlone(c.opaque ? opaque : translucent, quad, kWidth, kHeight);
    renderer.beginFrame();
    renderer.drawQuad(quad);
    EXPECT_EQ(pixelsDiffering(screenshot(), expected), 0) << "drawn whole";
    renderer.endFrame();
    renderer.beginFrameOverLastPicture();
    renderer.setClip(&clip);
    renderer.fillRect(clip, Color4B{40, 80, 120, 255});
    renderer.drawQuad(quad);
    renderer.setClip(nullptr);
    const std::vector<Uint32> inParts =
        drawnBySdlAlone(c.opaque ? opaque : translucent, quad, kWidth, kHeight, &clip);
    EXPECT_EQ(pixelsDiffering(screenshot(), inParts), 0) << "drawn again inside a clip";
    renderer.endFrame();
  }
}

// A picture with a single translucent pixel is blended wherever that pixel lies: first, in the
// middle, last of a row of odd width (which the scan for opaque pictures takes on its own), in
// the last row.
TEST_F(OffscreenDrawing, OneTranslucentPixelKeepsAPictureBlended) {
  const SDL_Rect places[] = {{0, 0, 1, 1}, {2, 1, 1, 1}, {4, 0, 1, 1}, {4, 2, 1, 1}, {3, 2, 1, 1}};
  int loaded = 0;
  for (const SDL_Rect& place : places) {
    SCOPED_TRACE("translucent at " + std::to_string(place.x) + ", " + std::to_string(place.y));
    const SurfacePtr picture = solidPicture(5, 3, kOpaqueWhite);
    paint(picture.get(), place, Color4B{255, 255, 255, 100});
    const TextureInfo texture =
        load(picture, "one-translucent-" + std::to_string(loaded++) + ".png");
    const Quad quad{texture.id, PixelRect{0, 0, 5, 3}, PixelRect{2, 2, 5, 3}, kOpaqueWhite};
    const std::vector<Uint32> expected = drawnBySdlAlone(picture, quad, kWidth, kHeight);
    backend_->renderer().beginFrame();
    backend_->renderer().drawQuad(quad);
    EXPECT_EQ(pixelsDiffering(screenshot(), expected), 0);
    backend_->renderer().endFrame();
  }
}

// A fill blends its colour over what is there as SDL blends it, opaque colours included.
TEST_F(OffscreenDrawing, FillsLookAsSdlBlendsThem) {
  const SurfacePtr ramp = rampPicture(true);
  const TextureInfo rampTexture = load(ramp, "opaque-ramp.png");
  const Quad under{rampTexture.id, PixelRect{0, 0, 12, 10}, PixelRect{0, 0, kWidth, kHeight},
                   kOpaqueWhite};
  struct Case {
    const char* what;
    PixelRect area;
    Color4B color;
    std::optional<PixelRect> clip;
  };
  const Case cases[] = {
      {"opaque", {3.5f, 2.2f, 20.7f, 11.9f}, {40, 80, 120, 255}, {}},
      {"translucent black, the whole frame", {0, 0, kWidth, kHeight}, {0, 0, 0, 179}, {}},
      {"translucent colour", {-4, 6, 30, 30}, {250, 20, 130, 77}, {}},
      {"nearly transparent", {10, 0, 1.5f, 30}, {255, 255, 255, 1}, {}},
      {"translucent, inside a clip", {0, 0, kWidth, kHeight}, {0, 0, 0, 120}, {{7, 3, 11, 9}}},
      {"opaque, inside a clip", {5, 5, 30, 30}, {200, 0, 0, 255}, {{7, 3, 11, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888));
    const RendererPtr alone(SDL_CreateSoftwareRenderer(target.get()));
    const TexturePtr texture(SDL_CreateTextureFromSurface(alone.get(), ramp.get()));
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_RenderCopy(alone.get(), texture.get(), nullptr, nullptr);
    const SDL_Rect clip =
        c.clip ? SDL_Rect{static_cast<int>(c.clip->x), static_cast<int>(c.clip->y),
                          static_cast<int>(c.clip->width), static_cast<int>(c.clip->height)}
               : SDL_Rect{};
    SDL_RenderSetClipRect(alone.get(), c.clip ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(alone.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(alone.get(), c.color.r, c.color.g, c.color.b, c.color.a);
    const SDL_FRect area{c.area.x, c.area.y, c.area.width, c.area.height};
    SDL_RenderFillRectF(alone.get(), &area);
    std::vector<Uint32> expected(static_cast<std::size_t>(kWidth) * kHeight);
    ASSERT_EQ(SDL_RenderReadPixels(alone.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, expected.data(),
                                   kWidth * 4),
              0);

    backend_->renderer().beginFrame();
    backend_->renderer().drawQuad(under);
    backend_->renderer().setClip(c.clip ? &*c.clip : nullptr);
    backend_->renderer().fillRect(c.area, c.color);
    backend_->renderer().setClip(nullptr);
    EXPECT_EQ(pixelsDiffering(screenshot(), expected), 0);
    backend_->renderer().endFrame();
  }
}

TEST_F(OffscreenDrawing, CountsTheDrawCallsOfEachFrame) {
  const PixelRect somewhere{1, 1, 4, 4};
  EXPECT_EQ(backend_->renderer().drawCallsLastFrame(), 0);

  backend_->renderer().beginFrame();
  backend_->renderer().drawQuad(wholeTexture(white_, somewhere, kOpaqueWhite));
  backend_->renderer().drawQuad(wholeTexture(white_, somewhere, kRed));
  backend_->renderer().fillRect(somewhere, kOpaqueBlack);
  // Pictures that never loaded draw nothing and cost nothing.
  backend_->renderer().drawQuad(Quad{0, somewhere, somewhere, kOpaqueWhite});
  backend_->renderer().drawQuad(Quad{white_.id + 100, somewhere, somewhere, kOpaqueWhite});
  backend_->renderer().endFrame();
  EXPECT_EQ(backend_->renderer().drawCallsLastFrame(), 3);

  backend_->renderer().beginFrame();
  backend_->renderer().fillRect(somewhere, kOpaqueBlack);
  EXPECT_EQ(backend_->renderer().drawCallsLastFrame(), 3)
      << "the frame in progress is not the last one";
  backend_->renderer().endFrame();
  EXPECT_EQ(backend_->renderer().drawCallsLastFrame(), 1);
}

TEST_F(OffscreenDrawing, EveryFrameStartsBlack) {
  backend_->renderer().beginFrame();
  backend_->renderer().fillRect(PixelRect{0, 0, kWidth, kHeight}, kOpaqueWhite);
  backend_->renderer().drawQuad(
      wholeTexture(white_, PixelRect{0, 0, kWidth, kHeight}, kOpaqueWhite));
  backend_->renderer().endFrame();

  backend_->renderer().beginFrame();
  const Picture shot = screenshot();
  backend_->renderer().endFrame();
  ASSERT_TRUE(shot.loaded());
  expectPixels(shot, {{0, 0, kOpaqueBlack},
                      {kWidth / 2, kHeight / 2, kOpaqueBlack},
                      {kWidth - 1, kHeight - 1, kOpaqueBlack}});
}

TEST_F(OffscreenDrawing, PicturesStillDrawAfterTheViewIsReopened) {
  backend_->renderer().beginFrame();
  backend_->renderer().drawQuad(
      wholeTexture(white_, PixelRect{0, 0, kWidth, kHeight}, kOpaqueWhite));
  backend_->renderer().endFrame();

  ASSERT_TRUE(backend_->platform().openView("Room Code", 20, 10));
  EXPECT_EQ(backend_->platform().frameSize(), (Size{20, 10}));
  backend_->renderer().beginFrame();
  backend_->renderer().drawQuad(wholeTexture(white_, PixelRect{0, 0, 20, 10}, kBlue));
  const Picture shot = screenshot();
  backend_->renderer().endFrame();

  ASSERT_TRUE(shot.loaded());
  EXPECT_EQ(shot.width(), 20);
  EXPECT_EQ(shot.height(), 10);
  expectPixels(shot, {{0, 0, kBlue}, {10, 5, kBlue}, {19, 9, kBlue}});
}

// --- the desktop backend's input -----------------------------------------------------------------

class SdlWindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display is needed: SDL's dummy driver gives a window that exists only in memory.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(backend_->platform().openView("Room Code", 48, 80));
    poll();  // whatever SDL said about the new window
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  static void pushMouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    push(event);
  }

  static void pushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
  }

  static void pushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    push(event);
  }

  static void pushWindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(what);
    push(event);
  }

  std::vector<InputEvent> poll() {
    std::vector<InputEvent> events;
    backend_->platform().pollEvents(events);
    return events;
  }

  std::unique_ptr<SdlBackend> backend_ = makeSdlBackend();
};

// The window keeps the asked shape at the largest size that fits the display: never taller
// than the screen of a small laptop.
TEST_F(SdlWindowInput, TheWindowFillsTheDisplaysHeightAtTheAskedShape) {
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  const Size frame = backend_->platform().frameSize();
  EXPECT_LE(frame.height, static_cast<float>(usable.h));
  EXPECT_LE(frame.width, static_cast<float>(usable.w));
  EXPECT_NEAR(frame.width / frame.height, 48.0 / 80.0, 0.01);
  EXPECT_TRUE(frame.height == static_cast<float>(usable.h) ||
              frame.width == static_cast<float>(usable.w))
      << "as large as fits: " << frame.width << " x " << frame.height;
}

TEST_F(SdlWindowInput, FrameIsTheWindowAndDrawingWorksBeforePresenting) {
  EXPECT_TRUE(backend_->platform().hasView());
  EXPECT_TRUE(backend_->platform().drawsEveryFrame());

  TempFolder folder;
  backend_->renderer().beginFrame();
  backend_->renderer().fillRect(PixelRect{0, 0, 24, 80}, kBlue);
  std::string error;
  ASSERT_TRUE(backend_->renderer().saveScreenshot(folder / "shot.png", &error)) << error;
  backend_->renderer().endFrame();

  const Picture shot(folder / "shot.png");
  ASSERT_TRUE(shot.loaded());
  expectPixels(shot, {{0, 0, kBlue}, {23, 79, kBlue}, {24, 0, kOpaqueBlack}});
}

TEST_F(SdlWindowInput, LeftButtonActsAsOneFinger) {
  pushMouseMotion(5, 5);
  pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 6, 6);
  pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  pushMouseMotion(12, 25);
  pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 25);
  pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 13, 26);
  pushMouseMotion(30, 30);

  const std::vector<InputEvent> events = poll();
  const std::vector<std::pair<InputType, Vec2>> expected = {
      {InputType::TouchBegan, {10, 20}},
      {InputType::TouchMoved, {12, 25}},
      {InputType::TouchEnded, {13, 26}},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, expected[i].first) << i;
    EXPECT_EQ(events[i].location, expected[i].second) << i;
    EXPECT_EQ(events[i].touchId, 0) << i;
  }
}

TEST_F(SdlWindowInput, AWaitForEventsEndsAtAnEventAndLeavesItToPollOrElseAtItsTime) {
  // SDL's dummy driver polls while it waits: the frame driver does not wait idle on it.
  EXPECT_FALSE(backend_->platform().waitsForEvents());

  pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  const double before = backend_->platform().clockSeconds();
  EXPECT_TRUE(backend_->platform().waitForEventsUntil(before + 10.0));
  EXPECT_LT(backend_->platform().clockSeconds() - before, 1.0)
      << "an event waiting ends the wait at once";
  const std::vector<InputEvent> events = poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputType::TouchBegan);

  const double until = backend_->platform().clockSeconds() + 0.05;
  EXPECT_FALSE(backend_->platform().waitForEventsUntil(until));
  EXPECT_GE(backend_->platform().clockSeconds(), until);
}

TEST_F(SdlWindowInput, BackKeysCountWhenReleased) {
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    pushKey(SDL_KEYDOWN, key);
    EXPECT_TRUE(poll().empty());
    pushKey(SDL_KEYUP, key);
    const std::vector<InputEvent> events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputType::KeyReleased);
    EXPECT_EQ(events[0].key, KeyCode::Back);
  }
  pushKey(SDL_KEYUP, SDLK_a);
  pushKey(SDL_KEYUP, SDLK_RETURN);
  EXPECT_TRUE(poll().empty());
}

TEST_F(SdlWindowInput, ArrowKeysTiltThePhone) {
  backend_->platform().setAccelerometerEnabled(true);
  struct Step {
    const char* name;
    Uint32 type;
    SDL_Keycode key;
    Uint8 repeat;
    std::optional<Vec2> reading;  // none: no event
  };
  const Step steps[] = {
      {"left down", SDL_KEYDOWN, SDLK_LEFT, 0, Vec2{-0.5f, 0}},
      {"left repeats", SDL_KEYDOWN, SDLK_LEFT, 1, std::nullopt},
      {"right wins over left", SDL_KEYDOWN, SDLK_RIGHT, 0, Vec2{0.5f, 0}},
      {"up adds y", SDL_KEYDOWN, SDLK_UP, 0, Vec2{0.5f, 0.5f}},
      {"right up hands x back to left", SDL_KEYUP, SDLK_RIGHT, 0, Vec2{-0.5f, 0.5f}},
      {"left up levels x", SDL_KEYUP, SDLK_LEFT, 0, Vec2{0, 0.5f}},
      {"down wins over up", SDL_KEYDOWN, SDLK_DOWN, 0, Vec2{0, -0.5f}},
      {"up up while down rules", SDL_KEYUP, SDLK_UP, 0, std::nullopt},
      {"down up levels y", SDL_KEYUP, SDLK_DOWN, 0, Vec2{0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    pushKey(step.type, step.key, step.repeat);
    const std::vector<InputEvent> events = poll();
    if (!step.reading) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputType::Tilt);
    EXPECT_EQ(events[0].tilt.x, step.reading->x);
    EXPECT_EQ(events[0].tilt.y, step.reading->y);
    EXPECT_EQ(events[0].tilt.z, 0.0);
  }
}

TEST_F(SdlWindowInput, ArrowKeysAreSilentWhileTheAccelerometerIsOff) {
  pushKey(SDL_KEYDOWN, SDLK_LEFT);
  pushKey(SDL_KEYUP, SDLK_LEFT);
  EXPECT_TRUE(poll().empty());

  backend_->platform().setAccelerometerEnabled(true);
  pushKey(SDL_KEYDOWN, SDLK_UP);
  const std::vector<InputEvent> events = poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].tilt.y, 0.5);

  backend_->platform().setAccelerometerEnabled(false);
  pushKey(SDL_KEYUP, SDLK_UP);
  EXPECT_TRUE(poll().empty());
}

TEST_F(SdlWindowInput, MinimisingAndComingBackAreToldOnceEach) {
  struct Step {
    const char* name;
    SDL_WindowEventID what;
    std::optional<InputType> told;
  };
  const Step steps[] = {
      {"shown before any minimise", SDL_WINDOWEVENT_SHOWN, std::nullopt},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, InputType::Background},
      {"minimised again", SDL_WINDOWEVENT_MINIMIZED, std::nullopt},
      {"restored", SDL_WINDOWEVENT_RESTORED, InputType::Foreground},
      {"restored again", SDL_WINDOWEVENT_RESTORED, std::nullopt},
      {"minimised once more", SDL_WINDOWEVENT_MINIMIZED, InputType::Background},
      {"shown", SDL_WINDOWEVENT_SHOWN, InputType::Foreground},
      {"resized", SDL_WINDOWEVENT_RESIZED, std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    pushWindowEvent(step.what);
    const std::vector<InputEvent> events = poll();
    if (!step.told) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, *step.told);
  }
}

// What the window hears of its picture reaches the renderer: uncovered, resized or lost with
// the renderer's device, the next frame is drawn whole, and only once.
TEST_F(SdlWindowInput, APictureUncoveredResizedOrResetIsDrawnWholeOnce) {
  Renderer& renderer = backend_->renderer();
  renderer.takeExposure();  // whatever opening the window said
  struct Case {
    const char* name;
    Uint32 type;
    SDL_WindowEventID what;  // for window events
    bool exposes;
  };
  const Case cases[] = {
      {"uncovered", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true},
      {"resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true},
      {"moved", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false},
      {"focused", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {"render targets reset", SDL_RENDER_TARGETS_RESET, SDL_WINDOWEVENT_NONE, true},
      {"render device reset", SDL_RENDER_DEVICE_RESET, SDL_WINDOWEVENT_NONE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Event event{};
    event.type = c.type;
    event.window.event = static_cast<Uint8>(c.what);
    push(event);
    EXPECT_TRUE(poll().empty()) << "the game hears nothing of it";
    EXPECT_EQ(renderer.takeExposure(), c.exposes);
    EXPECT_FALSE(renderer.takeExposure()) << "told once";
  }
}

// --- the phone's input, as the phone's SDL queues it -------------------------------------------

TEST_F(SdlWindowInput, OneFingerTouchesAtItsFractionOfTheWindowAndItsMouseEchoIsIgnored) {
  using testing_support::pushFinger;
  using testing_support::pushMouseMadeByFinger;
  pushFinger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
  pushMouseMadeByFinger(SDL_MOUSEBUTTONDOWN, 12, 40);
  pushFinger(SDL_FINGERDOWN, 4, 0.9f, 0.9f);  // a second finger is not followed
  pushFinger(SDL_FINGERMOTION, 4, 0.8f, 0.8f);
  pushFinger(SDL_FINGERMOTION, 3, 0.5f, 0.25f);
  pushMouseMadeByFinger(SDL_MOUSEMOTION, 24, 20);
  pushFinger(SDL_FINGERUP, 4, 0.8f, 0.8f);
  pushFinger(SDL_FINGERUP, 3, 0.75f, 1.0f);
  pushMouseMadeByFinger(SDL_MOUSEBUTTONUP, 36, 80);
  pushFinger(SDL_FINGERMOTION, 3, 0.1f, 0.1f);  // lifted: no longer followed

  const std::vector<InputEvent> events = poll();
  const Size f = backend_->platform().frameSize();  // a finger is told in fractions of the window
  const std::vector<std::pair<InputType, Vec2>> expected = {
      {InputType::TouchBegan, {0.25f * f.width, 0.5f * f.height}},
      {InputType::TouchMoved, {0.5f * f.width, 0.25f * f.height}},
      {InputType::TouchEnded, {0.75f * f.width, 1.0f * f.height}},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, expected[i].first) << i;
    EXPECT_EQ(events[i].location, expected[i].second) << i;
  }
}

TEST_F(SdlWindowInput, TheMouseAndAFingerNeverTouchAtOnce) {
  pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
  testing_support::pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  testing_support::pushFinger(SDL_FINGERUP, 1, 0.5f, 0.5f);
  pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 11);
  // The finger SDL makes of a mouse on a phone is the mouse again.
  SDL_Event echo{};
  echo.type = SDL_FINGERDOWN;
  echo.tfinger.touchId = SDL_MOUSE_TOUCHID;
  push(echo);
  testing_support::pushFinger(SDL_FINGERDOWN, 2, 0.5f, 0.25f);
  pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30);
  testing_support::pushFinger(SDL_FINGERUP, 2, 0.5f, 0.25f);

  const std::vector<InputEvent> events = poll();
  const Size f = backend_->platform().frameSize();
  const std::vector<std::pair<InputType, Vec2>> expected = {
      {InputType::TouchBegan, {10, 10}},
      {InputType::TouchEnded, {11, 11}},
      {InputType::TouchBegan, {0.5f * f.width, 0.25f * f.height}},
      {InputType::TouchEnded, {0.5f * f.width, 0.25f * f.height}},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, expected[i].first) << i;
    EXPECT_EQ(events[i].location, expected[i].second) << i;
  }
}

TEST_F(SdlWindowInput, ThePhonesBackKeyIsItsScancode) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    bool isBack;
  };
  const Case cases[] = {
      {"the phone's back key", SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, true},
      {"its scancode under another key name", SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK, true},
      {"the browser's back key", SDLK_AC_BACK, SDL_SCANCODE_UNKNOWN, true},
      {"the phone's home key", SDLK_AC_HOME, SDL_SCANCODE_AC_HOME, false},
      {"a volume key", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::pushKeyEvent(SDL_KEYDOWN, c.key, c.scancode);
    testing_support::pushKeyEvent(SDL_KEYUP, c.key, c.scancode);
    const std::vector<InputEvent> events = poll();
    if (!c.isBack) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputType::KeyReleased);
    EXPECT_EQ(events[0].key, KeyCode::Back);
  }
}

TEST_F(SdlWindowInput, TheActivitysPauseAndResumeAreToldOnceEach) {
  using testing_support::pushSdlEventOfType;
  struct Step {
    const char* name;
    void (*push)();
    std::vector<InputType> told;
  };
  const Step steps[] = {
      {"paused: focus, minimised, will and did enter the background",
       testing_support::pushActivityPause,
       {InputType::Background}},
      {"resumed: will and did enter the foreground, focus, restored",
       testing_support::pushActivityResume,
       {InputType::Foreground}},
      {"will enter the background alone",
       [] { pushSdlEventOfType(SDL_APP_WILLENTERBACKGROUND); },
       {InputType::Background}},
      {"did enter the background after it",
       [] { pushSdlEventOfType(SDL_APP_DIDENTERBACKGROUND); },
       {}},
      {"low on memory", [] { pushSdlEventOfType(SDL_APP_LOWMEMORY); }, {}},
      {"will enter the foreground: not yet",
       [] { pushSdlEventOfType(SDL_APP_WILLENTERFOREGROUND); },
       {}},
      {"did enter the foreground",
       [] { pushSdlEventOfType(SDL_APP_DIDENTERFOREGROUND); },
       {InputType::Foreground}},
      {"destroyed: quit, then terminating",
       testing_support::pushActivityDestroyed,
       {InputType::Quit, InputType::Quit}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.push();
    std::vector<InputType> told;
    for (const InputEvent& event : poll()) told.push_back(event.type);
    EXPECT_EQ(told, step.told);
  }
}

// Whatever would end a touch may never arrive once the phone has paused, and until it did no
// finger could touch again: the touch is cancelled as the game goes to the background.
TEST_F(SdlWindowInput, ATouchStillDownWhenThePhonePausesIsCancelled) {
  struct Case {
    const char* name;
    void (*down)();
    void (*up)();
  };
  const Case cases[] = {
      {"a finger", [] { testing_support::pushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.25f); },
       [] { testing_support::pushFinger(SDL_FINGERUP, 5, 0.5f, 0.25f); }},
      {"the mouse", [] { pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 24, 20); },
       [] { pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 24, 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.down();
    testing_support::pushActivityPause();
    std::vector<InputEvent> events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputType::TouchBegan);
    EXPECT_EQ(events[1].type, InputType::TouchCancelled);
    EXPECT_EQ(events[1].location, events[0].location) << "cancelled where it was";
    EXPECT_EQ(events[2].type, InputType::Background);

    testing_support::pushActivityResume();
    c.up();  // too late: the touch was cancelled
    testing_support::pushFinger(SDL_FINGERDOWN, 6, 0.25f, 0.5f);
    testing_support::pushFinger(SDL_FINGERUP, 6, 0.25f, 0.5f);
    events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputType::Foreground);
    EXPECT_EQ(events[1].type, InputType::TouchBegan) << "a new touch is taken";
    EXPECT_EQ(events[1].location, (Vec2{0.25f * backend_->platform().frameSize().width,
                                        0.5f * backend_->platform().frameSize().height}));
    EXPECT_EQ(events[2].type, InputType::TouchEnded);
  }
  testing_support::pushActivityPause();
  const std::vector<InputEvent> untouched = poll();
  ASSERT_EQ(untouched.size(), 1u) << "no touch, nothing to cancel";
  EXPECT_EQ(untouched[0].type, InputType::Background);
}

// Only while the game listens. SDL's dummy driver has no sensor, so these updates are pushed
// as a phone's SDL would queue them.
TEST_F(SdlWindowInput, AccelerometerUpdatesBecomeReadingsTowardsTheLoweredSide) {
  constexpr float g = SDL_STANDARD_GRAVITY;
  testing_support::pushAccelerometer(0, 0, g);
  EXPECT_TRUE(poll().empty()) << "not listening yet";

  backend_->platform().setAccelerometerEnabled(true);
  struct Case {
    const char* name;
    float sdl[3];        // m/s², what holds the phone up
    double expected[3];  // g, towards the lowered side
  };
  const Case cases[] = {
      {"face up on a table", {0, 0, g}, {0, 0, -1}},
      {"upright in the hand", {0, g, 0}, {0, -1, 0}},
      {"left edge lowered half way", {g / 2, 0, g * 0.866f}, {-0.5, 0, -0.866}},
      {"right edge lowered", {-g / 2, 0, g * 0.866f}, {0.5, 0, -0.866}},
      {"top edge lowered", {0, -g / 2, g * 0.866f}, {0, 0.5, -0.866}},
      {"4.9 m/s² along x", {4.9f, 0, 0}, {-4.9 / 9.80665, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::pushAccelerometer(c.sdl[0], c.sdl[1], c.sdl[2]);
    const std::vector<InputEvent> events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputType::Tilt);
    EXPECT_NEAR(events[0].tilt.x, c.expected[0], 1e-6);
    EXPECT_NEAR(events[0].tilt.y, c.expected[1], 1e-6);
    EXPECT_NEAR(events[0].tilt.z, c.expected[2], 1e-6);
  }

  backend_->platform().setAccelerometerEnabled(false);
  testing_support::pushAccelerometer(g, 0, 0);
  EXPECT_TRUE(poll().empty()) << "no longer listening";
}

// The accelerometer as an SDL on Android without a sensor for it offers it: a joystick of
// three axes, here a virtual one of the same name. Where SDL has an accelerometer sensor, that
// is opened instead.
TEST_F(SdlWindowInput, TheAccelerometerIsOpenWhileTheGameListensAndReadsFromTheJoystickToo) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_SENSOR), 0) << SDL_GetError();
  // SDL drops joystick events for a window without the keyboard's focus, which a phone's
  // window has while it is shown and the dummy driver's never gets.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const auto attach = [](const char* name) {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    description.naxes = 3;
    description.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    EXPECT_GE(index, 0) << SDL_GetError();
    return SDL_JoystickGetDeviceInstanceID(index);
  };
  const SDL_JoystickID accelerometer = attach(SdlAccelerometer::kJoystickName);
  const SDL_JoystickID pad = attach("Some Pad");
  int sensor = -1;
  for (int i = 0; i < SDL_NumSensors() && sensor < 0; ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor = i;
  }
  const auto sensorOpen = [sensor] {
    return sensor >= 0 && SDL_SensorFromInstanceID(SDL_SensorGetDeviceInstanceID(sensor));
  };
  const auto joystickOpen = [accelerometer] {
    return SDL_JoystickFromInstanceID(accelerometer) != nullptr;
  };
  poll();  // the joysticks' arrival
  EXPECT_FALSE(sensorOpen());
  EXPECT_FALSE(joystickOpen());

  backend_->platform().setAccelerometerEnabled(true);
  EXPECT_EQ(sensorOpen(), sensor >= 0);
  EXPECT_EQ(joystickOpen(), sensor < 0);
  EXPECT_EQ(SDL_JoystickFromInstanceID(pad), nullptr) << "another joystick is left alone";

  if (sensor < 0) {
    // The joystick's axes are SDL's Java activity's (-x, y, z) / g: this one has the left edge
    // lowered half way, lying face up.
    poll();  // SDL's first report of a joystick just opened: where its axes rest
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(accelerometer);
    SDL_JoystickSetVirtualAxis(joystick, 0, -16384);
    SDL_JoystickSetVirtualAxis(joystick, 2, 28377);
    SDL_Joystick* other = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && other == nullptr; ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == pad) other = SDL_JoystickOpen(i);
    }
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(other, 0, 32767);
    const std::vector<InputEvent> events = poll();
    ASSERT_FALSE(events.empty());
    for (const InputEvent& event : events) EXPECT_EQ(event.type, InputType::Tilt);
    EXPECT_NEAR(events.back().tilt.x, -0.5, 1e-4);
    EXPECT_EQ(events.back().tilt.y, 0.0);
    EXPECT_NEAR(events.back().tilt.z, -0.866, 1e-4);
    SDL_JoystickClose(other);
  }

  backend_->platform().setAccelerometerEnabled(false);
  EXPECT_FALSE(sensorOpen());
  EXPECT_FALSE(joystickOpen());
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_SENSOR);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// The phone's host reports the cut-out from its UI thread; the game's thread hears of it at its
// next poll, in the order of the queue, and a later report replaces an earlier one.
TEST_F(SdlWindowInput, SafeInsetsPushedFromAnotherThreadArriveWithTheNextPoll) {
  EXPECT_EQ(backend_->platform().safeInsets(), (engine::Insets{}));
  std::thread host([] {
    EXPECT_TRUE(engine::pushSafeInsets({40, 0, 0, 0}));
    EXPECT_TRUE(engine::pushSafeInsets({88, 0, 34, 0}));
  });
  host.join();
  EXPECT_EQ(backend_->platform().safeInsets(), (engine::Insets{})) << "before the poll";
  poll();
  EXPECT_EQ(backend_->platform().safeInsets(), (engine::Insets{88, 0, 34, 0}));
  ASSERT_TRUE(engine::pushSafeInsets({0, 0, 0, 0}));
  poll();
  EXPECT_EQ(backend_->platform().safeInsets(), (engine::Insets{}));
}

TEST_F(SdlWindowInput, ClosingTheWindowQuits) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  const std::vector<InputEvent> events = poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputType::Quit);
}

}  // namespace
}  // namespace engine
