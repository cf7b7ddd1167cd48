// Reading a pack: where each JSON value stands · one JSON file's faults · a room's fields ·
// a room's pictures and where its props stand · the pack file.

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "game/levels/data/pack.h"
#include "game/levels/room_layout.h"
#include "game/levels/room_pictures.h"

namespace roomcode {
namespace {

using Json = nlohmann::json;

// Room files are a few hundred bytes; a file far past that is a mistake.
constexpr std::size_t kMaxRooms = 999;
constexpr std::size_t kMaxProps = 64;
constexpr std::size_t kMaxBalls = 64;
constexpr std::size_t kMaxHintBytes = 400;
constexpr int kMaxJsonDepth = 16;

// --- where each JSON value stands -------------------------------------------------------------

// The line of every value of a JSON text that parses, by its JSON pointer ("/props/0/x"), so a
// fault in a field names the line it is on. The text is known to be valid JSON, nested at most
// kMaxJsonDepth deep, here.
class ValueLines {
 public:
  explicit ValueLines(std::string_view text) : text_(text) {
    skipBlanks();
    value("");
  }
  // The line of the value at `pointer`, or of the nearest value that holds it.
  int lineOf(std::string pointer) const {
    for (;;) {
      auto it = lines_.find(pointer);
      if (it != lines_.end()) return it->second;
      const std::size_t slash = pointer.rfind('/');
      if (slash == std::string::npos) return 1;
      pointer.resize(slash);
    }
  }

 private:
  void value(const std::string& pointer) {
    lines_.emplace(pointer, line_);
    if (at_ >= text_.size()) return;
    const char c = text_[at_];
    if (c == '{') {
      members(pointer);
    } else if (c == '[') {
      elements(pointer);
    } else if (c == '"') {
      stringToken();
    } else {
      while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == npos) ++at_;
    }
    skipBlanks();
  }
  void members(const std::string& pointer) {
    ++at_;
    skipBlanks();
    while (at_ < text_.size() && text_[at_] != '}') {
      const std::string key = Json::parse(stringToken()).get<std::string>();
      skipBlanks();
      ++at_;  // the colon
      skipBlanks();
      value(pointer + "/" + escapedKey(key));
      if (at_ < text_.size() && text_[at_] == ',') ++at_;
      skipBlanks();
    }
    ++at_;
  }
  void elements(const std::string& pointer) {
    ++at_;
    skipBlanks();
    for (int index = 0; at_ < text_.size() && text_[at_] != ']'; ++index) {
      value(pointer + "/" + std::to_string(index));
      if (at_ < text_.size() && text_[at_] == ',') ++at_;
      skipBlanks();
    }
    ++at_;
  }
  std::string_view stringToken() {
    const std::size_t start = at_++;
    while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    ++at_;
    return text_.substr(start, std::min(at_, text_.size()) - start);
  }
  void skipBlanks() {
    while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != npos) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
  }
  static std::string escapedKey(const std::string& key) {
    std::string escaped;
    for (char c : key) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return escaped;
  }

  static constexpr std::size_t npos = std::string_view::npos;
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::map<std::string, int> lines_;
};

// A fault's message in one line, whatever bytes it quotes.
std::string oneLine(std::string_view text) {
  std::string line;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      line += escaped;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

// --- one JSON file's faults -------------------------------------------------------------------

// One JSON file of a pack: its parsed value, and the faults found in it, each on its line.
class JsonFile {
 public:
  JsonFile(PackFiles& files, std::string assetPath, std::vector<std::string>& faults)
      : name_(files.displayName(assetPath)), faults_(faults) {
    std::string text;
    std::string error;
    if (!files.readText(assetPath, text, &error)) {
      faults_.push_back(name_ + ": cannot be read: " + oneLine(error));
      return;
    }
    try {
      json_ = Json::parse(text);
    } catch (const Json::parse_error& e) {
      faults_.push_back(name_ + ":" + std::to_string(lineAtByte(text, e.byte)) +
                        ": not JSON: " + oneLine(reasonOf(e)));
      return;
    } catch (const Json::exception& e) {
      // A number past a double's range: the message quotes it, which finds its line.
      faults_.push_back(name_ + ":" + std::to_string(lineOfQuote(text, e.what())) +
                        ": not JSON: " + oneLine(reasonOf(e)));
      return;
    }
    if (nestingDepth(text) > kMaxJsonDepth) {
      faults_.push_back(name_ + ":1: nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels");
      return;
    }
    if (!json_.is_object()) {
      faults_.push_back(name_ + ":1: not a JSON object");
      return;
    }
    lines_.emplace(text);
    read_ = true;
  }

  bool read() const { return read_; }
  const Json& json() const { return json_; }
  const std::string& name() const { return name_; }
  std::size_t faultCount() const { return faults_.size(); }

  void fault(const std::string& pointer, const std::string& message) {
    faults_.push_back(name_ + ":" + std::to_string(lines_ ? lines_->lineOf(pointer) : 1) + ": " +
                      oneLine(message));
  }

  // Every key of an object is one the format knows: a misspelt field would silently take its
  // default.
  void onlyKeys(const Json& object, const std::string& pointer,
                std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        fault(pointer + "/" + key, "unknown field \"" + key + "\"");
      }
    }
  }

 private:
  static int lineAtByte(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
  }
  // nlohmann's message without its own prefix and position, which the line replaces.
  static std::string reasonOf(const Json::exception& e) {
    std::string what = e.what();
    const std::size_t column = what.find("column ");
    if (column != std::string::npos) {
      const std::size_t colon = what.find(": ", column);
      if (colon != std::string::npos) return what.substr(colon + 2);
    }
    const std::size_t prefix = what.find("] ");
    return prefix == std::string::npos ? what : what.substr(prefix + 2);
  }
  static int lineOfQuote(std::string_view text, std::string_view what) {
    const std::size_t open = what.find('\'');
    const std::size_t close = what.rfind('\'');
    if (open == std::string_view::npos || close <= open + 1) return 1;
    const std::size_t at = text.find(what.substr(open + 1, close - open - 1));
    return at == std::string_view::npos ? 1 : lineAtByte(text, at + 1);
  }
  // How deep the arrays and objects of a valid JSON text nest.
  static int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (inString) {
        if (c == '\\') ++i;
        if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '[' || c == '{') {
        deepest = std::max(deepest, ++depth);
      } else if (c == ']' || c == '}') {
        --depth;
      }
    }
    return deepest;
  }

  std::string name_;
  std::vector<std::string>& faults_;
  Json json_;
  std::optional<ValueLines> lines_;
  bool read_ = false;
};

// --- a room's fields --------------------------------------------------------------------------

// A number field in [low, high]; `fallback` when the field is left out and may be.
std::optional<float> numberField(JsonFile& file, const Json& object, const std::string& pointer,
                                 const char* key, float low, float high,
                                 std::optional<float> fallback) {
  const std::string at = pointer + "/" + key;
  if (!object.contains(key)) {
    if (!fallback) file.fault(pointer, std::string("\"") + key + "\" is missing");
    return fallback;
  }
  const Json& value = object.at(key);
  if (!value.is_number()) {
    file.fault(at, std::string("\"") + key + "\" must be a number");
    return std::nullopt;
  }
  const double number = value.get<double>();
  if (!(number >= low && number <= high)) {
    char range[96];
    std::snprintf(range, sizeof range, "\"%s\" must be from %g to %g", key, double(low),
                  double(high));
    file.fault(at, range);
    return std::nullopt;
  }
  return static_cast<float>(number);
}

std::optional<std::string> stringField(JsonFile& file, const Json& object,
                                       const std::string& pointer, const char* key) {
  if (!object.contains(key)) {
    file.fault(pointer, std::string("\"") + key + "\" is missing");
    return std::nullopt;
  }
  if (!object.at(key).is_string()) {
    file.fault(pointer + "/" + key, std::string("\"") + key + "\" must be a string");
    return std::nullopt;
  }
  return object.at(key).get<std::string>();
}

std::optional<Mechanics> mechanicsField(JsonFile& file, const Json& room) {
  const std::optional<std::string> name = stringField(file, room, "", "mechanics");
  if (!name) return std::nullopt;
  if (*name == "push-door") return Mechanics::PushDoor;
  if (*name == "keypad") return Mechanics::Keypad;
  if (*name == "tilt") return Mechanics::Tilt;
  file.fault("/mechanics", "\"mechanics\" must be \"push-door\", \"keypad\" or \"tilt\"");
  return std::nullopt;
}

// The code: one to seven digits for the keypad, none for a door that opens by a touch.
void readCode(JsonFile& file, const Json& room, LevelSpec& record) {
  const bool pushDoor = record.mechanics == Mechanics::PushDoor;
  if (pushDoor && !room.contains("code")) return;
  const std::optional<std::string> code = stringField(file, room, "", "code");
  if (!code) return;
  const bool digits =
      std::all_of(code->begin(), code->end(), [](char c) { return c >= '0' && c <= '9'; });
  if (pushDoor) {
    if (!code->empty()) file.fault("/code", "a push-door room has no code: \"code\" must be \"\"");
  } else if (!digits || code->empty() || code->size() > kLongestEntry) {
    file.fault("/code", "\"code\" must be 1 to " + std::to_string(kLongestEntry) +
                            " digits, not \"" + code->substr(0, 60) + "\"");
  }
  record.answerCode = *code;
}

void readHint(JsonFile& file, const Json& room, LevelSpec& record) {
  if (std::optional<std::string> hint = stringField(file, room, "", "hint")) {
    if (hint->empty() || hint->size() > kMaxHintBytes) {
      file.fault("/hint", "\"hint\" must be 1 to " + std::to_string(kMaxHintBytes) + " bytes");
    }
    record.hintText = std::move(*hint);
  }
  if (room.contains("hintByVideo")) {
    if (room.at("hintByVideo").is_boolean()) {
      record.hintByVideo = room.at("hintByVideo").get<bool>();
    } else {
      file.fault("/hintByVideo", "\"hintByVideo\" must be true or false");
    }
  }
  record.hintScale = numberField(file, room, "", "hintScale", 0.1f, 1.0f, 0.3f).value_or(0.3f);
}

const Json* arrayField(JsonFile& file, const Json& room, const char* key, std::size_t most) {
  if (!room.contains(key)) return nullptr;
  const Json& list = room.at(key);
  if (!list.is_array() || list.size() > most) {
    file.fault(std::string("/") + key,
               std::string("\"") + key + "\" must be a list of at most " + std::to_string(most));
    return nullptr;
  }
  return &list;
}

bool isObjectAt(JsonFile& file, const Json& value, const std::string& pointer) {
  if (value.is_object()) return true;
  file.fault(pointer, "must be an object");
  return false;
}

// The props' places are checked once their fields are known to be sound: those of a prop with a
// fault of its own are left out here.
void readProps(JsonFile& file, const Json& room, LevelSpec& record, std::vector<bool>& faultless) {
  const Json* props = arrayField(file, room, "props", kMaxProps);
  if (props == nullptr) return;
  for (std::size_t i = 0; i < props->size(); ++i) {
    const std::string at = "/props/" + std::to_string(i);
    const Json& prop = (*props)[i];
    const std::size_t faultsBefore = file.faultCount();
    if (!isObjectAt(file, prop, at)) continue;
    file.onlyKeys(prop, at, {"image", "x", "y", "z", "scale"});
    PropSpec placed;
    placed.image = stringField(file, prop, at, "image").value_or("");
    placed.x = numberField(file, prop, at, "x", 0, 1, std::nullopt).value_or(0);
    placed.y = numberField(file, prop, at, "y", 0, 1, std::nullopt).value_or(0);
    // Below 2 the room's own picture would hide it; from 5 on it would cover the hint panel.
    placed.z = static_cast<int>(numberField(file, prop, at, "z", 2, 4, 2.0f).value_or(2));
    if (prop.contains("z") && prop.at("z").is_number() && !prop.at("z").is_number_integer()) {
      file.fault(at + "/z", "\"z\" must be a whole number");
    }
    placed.scale = numberField(file, prop, at, "scale", 0.1f, 4, 1.0f).value_or(1);
    record.props.push_back(std::move(placed));
    faultless.push_back(file.faultCount() == faultsBefore);
  }
}

std::optional<Tint> colorField(JsonFile& file, const Json& ball, const std::string& at) {
  const Json* color = ball.contains("color") ? &ball.at("color") : nullptr;
  const auto channel = [](const Json& c) {
    return c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() <= 255;
  };
  if (color == nullptr || !color->is_array() || color->size() != 3 ||
      !std::all_of(color->begin(), color->end(), channel)) {
    file.fault(color ? at + "/color" : at, "\"color\" must be [red, green, blue], each 0 to 255");
    return std::nullopt;
  }
  return Tint{(*color)[0].get<std::uint8_t>(), (*color)[1].get<std::uint8_t>(),
              (*color)[2].get<std::uint8_t>()};
}

void readBalls(JsonFile& file, const Json& room, LevelSpec& record) {
  const bool present = room.contains("tiltBalls");
  const Json* balls = arrayField(file, room, "tiltBalls", kMaxBalls);
  if (present && balls == nullptr) return;  // its fault is said
  const bool tilt = record.mechanics == Mechanics::Tilt;
  if (tilt && (balls == nullptr || balls->empty())) {
    file.fault(present ? "/tiltBalls" : "", "a tilt room needs at least one ball in \"tiltBalls\"");
    return;
  }
  if (balls == nullptr) return;
  if (!tilt && !balls->empty()) {
    file.fault("/tiltBalls", "only a tilt room has \"tiltBalls\"");
    return;
  }
  for (std::size_t i = 0; i < balls->size(); ++i) {
    const std::string at = "/tiltBalls/" + std::to_string(i);
    const Json& ball = (*balls)[i];
    if (!isObjectAt(file, ball, at)) continue;
    file.onlyKeys(ball, at, {"x", "y", "color", "gainX", "gainY"});
    TiltBall made;
    made.x = numberField(file, ball, at, "x", 0, 1, std::nullopt).value_or(0);
    made.y = numberField(file, ball, at, "y", 0, 1, std::nullopt).value_or(0);
    made.color = colorField(file, ball, at).value_or(Tint{});
    made.gainX = numberField(file, ball, at, "gainX", 0, 100, std::nullopt).value_or(0);
    made.gainY = numberField(file, ball, at, "gainY", 0, 100, std::nullopt).value_or(0);
    record.tiltBalls.push_back(made);
  }
}

// --- a room's pictures and where its props stand ----------------------------------------------

// The pictures a room names, found in the pack or among the game's shared pictures, at every
// density; and its props placed where they hide nothing the player must touch.
class RoomPictures {
 public:
  RoomPictures(PackFiles& files, std::string folder) : files_(files), folder_(std::move(folder)) {}

  // The asset path the picture `path` of the room loads, and its size at 1× in design units;
  // nullopt (with its fault) when it is not there at every density.
  std::optional<PackFiles::PictureSize> resolve(JsonFile& file, const std::string& pointer,
                                                std::string& path) {
    if (!isPackRelativePath(path)) {
      file.fault(pointer, "picture \"" + path.substr(0, 60) +
                              "\" must be a relative path inside the pack (no \"..\", no leading "
                              "\"/\", no \"\\\")");
      return std::nullopt;
    }
    if (!path.ends_with(".png") && !path.ends_with(".jpg")) {
      file.fault(pointer, "picture \"" + path + "\" must be a .png or .jpg");
      return std::nullopt;
    }
    // Said by the name, not found by looking: a page reads the packs before their pictures come.
    const std::string resolved = path.starts_with(kGamePicturePrefix)
                                     ? path.substr(kGamePicturePrefix.size())
                                     : folder_ + "/" + path;
    std::optional<PackFiles::PictureSize> size;
    for (int density : kPackDensities) {
      if (!files_.hasDensitySet(density)) continue;
      const std::optional<PackFiles::PictureSize> there = files_.pictureSize(resolved, density);
      if (!there) {
        file.fault(pointer, "picture \"" + path + "\" is missing at " + std::to_string(density) +
                                "x (" + files_.displayName(resolved) + ")");
        return std::nullopt;
      }
      // Sizes in design units, from the least dense set there is.
      if (!size) size = PackFiles::PictureSize{there->width / density, there->height / density};
    }
    // Assets with no set at all say so by their missing pictures; no pack is blamed.
    path = resolved;
    return size.value_or(PackFiles::PictureSize{});
  }

  // A prop stays inside the room and clear of the door, the stairs, the keypad icon and the
  // lower panel's buttons: it is drawn above the room's picture, which covers the door and
  // stairs, and a prop over a button would hide what it is.
  void placeProp(JsonFile& file, const std::string& pointer, const PropSpec& prop,
                 PackFiles::PictureSize size, Mechanics mechanics) {
    const room_layout::Area box = boxAt({prop.x, prop.y}, size, prop.scale);
    if (box.minX < 0 || box.minY < 0 || box.maxX > kDesignSurfaceWidth ||
        box.maxY > kDesignSurfaceHeight) {
      file.fault(pointer, "prop \"" + prop.image + "\" reaches outside the room");
    }
    struct Target {
      const char* name;
      std::optional<room_layout::Area> area;
    };
    const Target targets[] = {
        {"the door", fixedPicture(room_pictures::kDoor, room_layout::kDoor)},
        {"the stairs", room_layout::kStairs},
        {"the hint button", room_layout::kHintButton},
        {"the home button", room_layout::kHomeButton},
        {"the keypad icon",
         mechanics == Mechanics::PushDoor
             ? std::nullopt
             : fixedPicture(room_pictures::kKeypadIcon, room_layout::kKeypadIcon)},
    };
    std::vector<std::string> covered;
    for (const Target& target : targets) {
      if (target.area && overlap(box, *target.area)) covered.emplace_back(target.name);
    }
    if (covered.empty()) return;
    std::string names = covered.front();
    for (std::size_t i = 1; i < covered.size(); ++i) {
      names += (i + 1 == covered.size() ? " and " : ", ") + covered[i];
    }
    file.fault(pointer, "prop \"" + prop.image + "\" covers " + names);
  }

 private:
  static room_layout::Area boxAt(room_layout::Fraction centre, PackFiles::PictureSize size,
                                 float scale) {
    const room_layout::Point at = room_layout::onSurface(centre);
    const float halfWidth = static_cast<float>(size.width) * scale / 2;
    const float halfHeight = static_cast<float>(size.height) * scale / 2;
    return {at.x - halfWidth, at.x + halfWidth, at.y - halfHeight, at.y + halfHeight};
  }
  // A picture's edge is mostly its transparent margin: a prop may reach this far into a
  // target (the base game's middle water jug reaches 3 units into the door's box).
  static constexpr float kEdgeAllowance = 4.0f;
  static bool overlap(const room_layout::Area& a, const room_layout::Area& b) {
    const float e = kEdgeAllowance;
    return a.minX + e < b.maxX && b.minX + e < a.maxX && a.minY + e < b.maxY && b.minY + e < a.maxY;
  }
  // Where one of the room's own pictures stands. One larger than the room is a broken install,
  // which the picture's own line reports when it is shown; no pack is blamed for it.
  std::optional<room_layout::Area> fixedPicture(std::string_view path,
                                                room_layout::Fraction centre) {
    std::optional<PackFiles::PictureSize> size;
    for (int density : kPackDensities) {
      if (!files_.hasDensitySet(density)) continue;
      size = files_.pictureSize(std::string(path), density);
      if (size) size = PackFiles::PictureSize{size->width / density, size->height / density};
      break;
    }
    if (!size || size->width > kDesignSurfaceWidth || size->height > kDesignSurfaceHeight) {
      return std::nullopt;
    }
    return boxAt(centre, *size, 1.0f);
  }

  PackFiles& files_;
  std::string folder_;
};

std::optional<LevelSpec> readRoom(PackFiles& files, const std::string& folder,
                                  const std::string& roomPath, int number,
                                  std::vector<std::string>& faults) {
  JsonFile file(files, folder + "/" + roomPath, faults);
  if (!file.read()) return std::nullopt;
  const std::size_t faultsBefore = faults.size();
  const Json& room = file.json();
  file.onlyKeys(room, "",
                {"background", "props", "hint", "hintByVideo", "hintScale", "code", "mechanics",
                 "tiltBalls"});
  LevelSpec record;
  record.number = number;
  record.mechanics = mechanicsField(file, room).value_or(Mechanics::Keypad);
  readCode(file, room, record);
  readHint(file, room, record);
  std::vector<bool> faultlessProps;
  readProps(file, room, record, faultlessProps);
  readBalls(file, room, record);
  RoomPictures pictures(files, folder);
  if (std::optional<std::string> background = stringField(file, room, "", "background")) {
    record.background = std::move(*background);
    pictures.resolve(file, "/background", record.background);
  }
  for (std::size_t i = 0; i < record.props.size(); ++i) {
    const std::string at = "/props/" + std::to_string(i);
    if (!faultlessProps[i]) continue;
    const auto size = pictures.resolve(file, at + "/image", record.props[i].image);
    if (size) pictures.placeProp(file, at, record.props[i], *size, record.mechanics);
  }
  if (faults.size() != faultsBefore) return std::nullopt;
  return record;
}

}  // namespace

// --- the pack file ----------------------------------------------------------------------------

bool isPackRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

PackReading readPack(PackFiles& files, const std::string& folder, int firstNumber) {
  PackReading reading;
  std::vector<std::string>& faults = reading.faults;
  JsonFile file(files, folder + "/pack.json", faults);
  if (!file.read()) return reading;
  const Json& json = file.json();
  file.onlyKeys(json, "", {"format", "name", "rooms"});
  if (!json.contains("format") || json.at("format") != kPackFormat) {
    file.fault(json.contains("format") ? "/format" : "",
               "\"format\" must be " + std::to_string(kPackFormat));
    return reading;
  }
  Pack pack;
  pack.folder = folder;
  pack.name = stringField(file, json, "", "name").value_or("");
  const Json* rooms = json.contains("rooms") ? &json.at("rooms") : nullptr;
  if (rooms == nullptr || !rooms->is_array() || rooms->empty() || rooms->size() > kMaxRooms) {
    file.fault(rooms ? "/rooms" : "",
               "\"rooms\" must list 1 to " + std::to_string(kMaxRooms) + " room files");
    return reading;
  }
  std::set<std::string> listed;
  for (std::size_t i = 0; i < rooms->size(); ++i) {
    const std::string at = "/rooms/" + std::to_string(i);
    const Json& room = (*rooms)[i];
    if (!room.is_string() || !isPackRelativePath(room.get_ref<const std::string&>())) {
      file.fault(at,
                 "a room must be a relative path inside the pack (no \"..\", no leading "
                 "\"/\", no \"\\\")");
      continue;
    }
    const std::string& path = room.get_ref<const std::string&>();
    // One file twice would be two rooms with one number's content.
    if (!listed.insert(path).second) {
      file.fault(at, "room \"" + path + "\" is listed twice");
      continue;
    }
    const int number = firstNumber + static_cast<int>(pack.rooms.size());
    if (std::optional<LevelSpec> record = readRoom(files, folder, path, number, faults)) {
      pack.rooms.push_back(std::move(*record));
    } else {
      pack.rooms.push_back({});  // keeps the later rooms' numbers
    }
  }
  if (faults.empty()) reading.pack = std::move(pack);
  return reading;
}

}  // namespace roomcode
