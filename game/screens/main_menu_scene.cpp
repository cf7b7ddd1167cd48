/*
 * Builds the menu screen: a background, the play item, two side buttons that call the host, the
 * corner switches and a language list that opens over them all. Sound and vibration share one
 * switch routine, fed by Setting records, and their state is read through those records rather
 * than kept in the scene. A non-null languageList_ means the list is open, and the back key,
 * opening and closing all go by it. Choosing a language does not update the labels in place but
 * replaces the whole screen with a new one.
 */
#include "game/screens/main_menu_scene.h"

#include "engine/bitmap_label.h"
#include "engine/menu.h"
#include "engine/push_button.h"
#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/language.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"
#include "game/host/host_bridge.h"

namespace roomcode {
namespace {

constexpr const char* kPlay = "Image/play1.png";
constexpr const char* kPlayPressed = "Image/play2.png";
constexpr const char* kLike = "Image/likebtn.png";
constexpr const char* kMore = "Image/morebtn.png";
constexpr const char* kSwitchButton = "Image/soundbtn.png";
constexpr const char* kLanguageIcon = "Image/language.png";

}  // namespace

// Holds the functions and pictures through which addCornerSwitch and iconOf work, so neither needs
// to know which setting it serves. The switch's click handler keeps a reference to the record, so
// a record must outlive the scene, as these static ones do.
const MainMenuScene::Setting MainMenuScene::kSound{
    .name = "sound",
    .offset = kSoundSwitchOffset,
    .isOn = &sound::isOn,
    .setOn = &sound::setOn,
    .onIcon = "Image/soundon.png",
    .offIcon = "Image/soundoff.png",
};
const MainMenuScene::Setting MainMenuScene::kVibration{
    .name = "vibration",
    .offset = kVibrationSwitchOffset,
    .isOn = &vibration::isOn,
    .setOn = &vibration::setOn,
    .onIcon = "Image/vibrationon.png",
    .offIcon = "Image/vibrationoff.png",
};

std::unique_ptr<engine::Scene> MainMenuScene::createScene(Game& game) {
  return buildScreen<MainMenuScene>(game, kScreenName);
}

// Static, so it can run before a menu scene exists. The list has to be kept in step with what init
// creates: a picture added there but not here is simply not fetched ahead.
void MainMenuScene::prefetchPictures(Game& game) {
  engine::TextureCache& textures = game.textures();
  textures.prefetch(kBackground);
  prefetchScenery(game.app(), kBackground);
  for (const char* picture : {kPlay, kPlayPressed, kLike, kMore, kSwitchButton, kLanguageIcon}) {
    textures.prefetch(picture);
  }
  // Only the icon for the present state is fetched; the opposite one is first asked for when the
  // switch is tapped.
  textures.prefetch(iconOf(kSound, game));
  if (vibration::canVibrate(game)) textures.prefetch(iconOf(kVibration, game));
}

bool MainMenuScene::init() {
  listenForBackKey(*this, [this](engine::KeyEvent& event) {
    // Consumed even when the host cannot close the app: no other screen may take this key.
    event.stopPropagation();
    // With the list open, the first press only closes it, and a second press is needed to ask the
    // host to close the app.
    if (languageList_ != nullptr) {
      closeLanguageList();
      return;
    }
    HostBridge::closeApp(game_.host());
  });

  auto background = engine::Sprite::create(game_.textures(), std::string(kBackground));
  background->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  addChild(std::move(background), 0);
  addScenery(*this, kBackground);

  auto menu = engine::Menu::create(app()->visibleSize());
  menu->setPosition(app()->visibleOrigin());
  auto play = engine::ImageItem::create(game_.textures(), kPlay, kPlayPressed, [this] {
    sound::play(game_, sound::kButton);
    goTo(game_, ScreenId::levelSelect());
  });
  play->setPosition(visiblePoint(*app(), 0.5f, 0.4f));
  play->setName("play");
  menu->addItem(std::move(play));
  addChild(std::move(menu), 0);

  addSideButton("like", kLike, visiblePoint(*app(), 0.3f, 0.25f), &HostBridge::rateGame);
  addSideButton("more", kMore, visiblePoint(*app(), 0.7f, 0.25f), &HostBridge::moreGames);
  sound_ = addCornerSwitch(kSound);
  // The same condition as in prefetchPictures; where it fails, no switch is added and vibration_
  // is never assigned.
  if (vibration::canVibrate(game_)) vibration_ = addCornerSwitch(kVibration);
  addLanguageSwitch();
  prefetchScreen(game_, ScreenId::levelSelect());
  return true;
}

// In the top right corner, above the title and away from every item and its touch area.
MainMenuScene::CornerSwitch MainMenuScene::addCornerSwitch(const Setting& setting) {
  auto button = engine::PushButton::create(game_.textures(), kSwitchButton);
  button->setName(std::string(setting.name) + "Switch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  // The offset runs inward from the top right corner: {-36, -36} puts the button's centre 36 units
  // left of it and 36 below.
  button->setPosition(visiblePoint(*app(), 1, 1) + setting.offset);
  auto icon = engine::Sprite::create(game_.textures(), iconOf(setting, game_));
  icon->setName(std::string(setting.name) + "Icon");
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  CornerSwitch shown;
  shown.icon = button->addChild(std::move(icon));
  // The raw icon pointer is good for as long as the handler can run, because the icon is a child
  // of the very button that holds the handler.
  button->setOnClick([this, &setting, icon = shown.icon] {
    // Switched first, because iconOf reads the state back: if sound was on, setOn gets false and
    // the next line then picks the off icon.
    setting.setOn(game_, !setting.isOn(game_));
    icon->setImage(iconOf(setting, game_));
    sound::play(game_, sound::kButton);  // heard only when sound is on, just turned on included
  });
  shown.button = addChild(std::move(button), 1);
  return shown;
}

// In the top left corner, mirroring the sound switch, away from every item.
void MainMenuScene::addLanguageSwitch() {
  auto button = engine::PushButton::create(game_.textures(), kSwitchButton);
  button->setName("languageSwitch");
  button->setFeedbackOnly(true);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(visiblePoint(*app(), 0, 1) + kLanguageSwitchOffset);
  auto icon = engine::Sprite::create(game_.textures(), kLanguageIcon);
  icon->setPosition(0.5f * button->contentSize().width, 0.5f * button->contentSize().height);
  button->addChild(std::move(icon));
  button->setOnClick([this] {
    sound::play(game_, sound::kButton);
    openLanguageList();
  });
  languageSwitch_ = addChild(std::move(button), 1);
}

// Over the whole menu: a shade that takes every touch off the items (and closes the list),
// and on it a plate with a row per language.
void MainMenuScene::openLanguageList() {
  // A second list would overwrite languageList_ and leave the first on screen with no pointer left
  // to remove it by.
  if (languageList_ != nullptr) return;
  auto list = std::make_unique<engine::Node>();
  list->setName("languageList");
  auto shade = engine::PushButton::create(game_.textures(), "Image/shade.png");
  shade->setAnchorPoint({0, 0});
  shade->setPosition(app()->visibleOrigin());
  const engine::Size visible = app()->visibleSize();
  // Each axis is stretched on its own, so the shade covers the visible area whatever the picture's
  // shape: a picture 64 wide over an area 640 wide gets an x scale of 10.
  shade->setScale(visible.width / shade->contentSize().width,
                  visible.height / shade->contentSize().height);
  shade->setOnClick([this] { closeLanguageList(); });
  list->addChild(std::move(shade));
  auto plate = engine::Sprite::create(game_.textures(), "Image/languagelist.png");
  plate->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  list->addChild(std::move(plate));
  for (std::size_t i = 0; i < kLanguages.size(); ++i) addLanguageRow(*list, i);
  // At 30 the list lies above the menu's other children, which were added at 0 and 1.
  languageList_ = addChild(std::move(list), 30);
}

// Each name in its own letters, from the font made for the list's names: the list shows every
// language's name whatever the language, and a page may hold one language's files alone.
void MainMenuScene::addLanguageRow(engine::Node& list, std::size_t index) {
  const Language& language = kLanguages[index];
  auto row = engine::PushButton::create(game_.textures(), "Image/languageitem.png");
  row->setName("language-" + std::string(language.code));
  row->setSwallowTouches(true);
  row->setAnchorPoint({0.5f, 0.5f});
  // Centres the rows on the plate, the first language on top: with three languages middle is 1 and
  // the rows sit at +1, 0 and -1 steps, with two it is 0.5 and they sit at +0.5 and -0.5.
  const float middle = static_cast<float>(kLanguages.size() - 1) / 2;
  row->setPosition(visiblePoint(*app(), 0.5f, 0.5f) +
                   engine::Vec2{0, (middle - static_cast<float>(index)) * kLanguageRowStep});
  auto name = engine::BitmapLabel::create(game_.fonts(), std::string(kLanguageNamesFont),
                                          std::string(language.ownName));
  name->setName("languageName");
  // The limit is worked out for the scale set on the next line, so both must use the same
  // constant.
  name->setFitLimit(textRoomOnStrip(row->contentSize(), kLanguageNameScale));
  name->setScale(kLanguageNameScale);
  name->setPosition(0.5f * row->contentSize().width, 0.5f * row->contentSize().height);
  if (language.code == game_.language()) name->setColor({255, 193, 7});
  row->addChild(std::move(name));
  row->setOnClick([this, code = language.code] {
    sound::play(game_, sound::kButton);
    // Must come before createScene, which builds the new menu from the language then in force. The
    // list needs no closing, since it goes with this scene.
    language::choose(game_, code);
    // Every word and picture of the menu is read again, in the new language.
    replaceScreen(game_.app(), createScene(game_), 0);
  });
  list.addChild(std::move(row));
}

// Also runs from the shade's own click, that is, while a child of the list is handling a touch.
// Clearing the pointer lets the list be opened again and gives the back key its other meaning
// back.
void MainMenuScene::closeLanguageList() {
  if (languageList_ == nullptr) return;
  languageList_->removeFromParent();  // it lives on until the end of this frame
  languageList_ = nullptr;
}

std::string MainMenuScene::iconOf(const Setting& setting, const Game& game) {
  return setting.isOn(game) ? setting.onIcon : setting.offIcon;
}

// Both side buttons differ only in name, picture, place and the host function passed in. The bool
// that function returns is dropped, so the menu acts the same whatever the host answers.
void MainMenuScene::addSideButton(const char* name, const char* picture, engine::Vec2 position,
                                  bool (*hostCall)(engine::Host&)) {
  auto button = engine::PushButton::create(game_.textures(), picture);
  button->setName(name);
  button->setSwallowTouches(true);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(position);
  button->setScale(kSideButtonScale);
  button->setOnClick([this, hostCall] {
    sound::play(game_, sound::kButton);
    hostCall(game_.host());
  });
  addChild(std::move(button), 1);
}

}  // namespace roomcode
