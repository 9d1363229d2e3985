// The real gameplay scene, loaded from the game's content folder. For every level the
// start-up switches on only that level's root, writes its mission into the info box, puts
// the player at the level's own spawn point in the part of town where its story starts (and
// the car at its slot in driving levels), and a few seconds of play neither move them nor
// log a broken reference or a failed callback. The play screen's buttons are wired to the
// hub (info, pause, boxes, scene changes, siren, coins), lie on screen uncovered, and the
// fade covers draw over everything; the cameras, the health bar and the roads are checked
// against the town as built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "characters/PlayerHealthBehaviour.h"
#include "cutscenes/UpdatedCutScene.h"
#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "missions/CarInteraction.h"
#include "platform/core/FileSystem.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "platform/packages/Vehicle.h"
#include "platform/ui/PointerRouter.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using testing_support::TestWorld;

std::string TwoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// The gameplay scene started with `level` stored as the current level.
class MainSceneFixture {
 public:
  explicit MainSceneFixture(int level) : store_("settings", files_) {
    platform::SettingsStore::SetCurrent(&store_);
    store_.SetInt(kLevelKey, level);
    platform::Time::SetTimeScale(1);
    auto library = std::make_shared<platform::SceneLibrary>(*w, GAME_SOURCE_CONTENT_DIR);
    w->SetSceneLibrary(library);
    platform::StagedScene staged;
    const auto errors = library->LoadNow("MainScene", staged);
    for (const auto& error : errors) ADD_FAILURE() << error.Text();
    loaded = errors.empty();
    if (!loaded) return;
    w->ReplaceScene(std::move(staged));
    w.Frames(1);
  }
  ~MainSceneFixture() { platform::SettingsStore::SetCurrent(nullptr); }
  MainSceneFixture(const MainSceneFixture&) = delete;
  MainSceneFixture& operator=(const MainSceneFixture&) = delete;

  platform::GameObject& Object(const std::string& id) {
    platform::GameObject* object = w->FindById(id);
    if (object == nullptr) throw std::runtime_error("no object " + id);
    return *object;
  }
  bool Active(const std::string& id) { return Object(id).activeInHierarchy(); }
  // Plays on until the mission box is up (a level with an opening shot shows it when the
  // shot ends); false when it did not come within `seconds`.
  bool WaitForMissionBox(double seconds = 20) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !Active("screens.info"); ++i) w.Frames(1);
    return Active("screens.info");
  }
  // Whether level `level` opens with a shot that ends in the level's start.
  bool HasOpeningShot(int level) {
    for (platform::GameObject* child : Object("level" + TwoDigits(level)).children()) {
      auto* shot = child->GetComponent<UpdatedCutScene>();
      if (shot != nullptr && shot->StartSceneInstruction) return true;
    }
    return false;
  }
  // Clicks the UI object with content id `id` and lets the frame handle it.
  void Click(const std::string& id) {
    platform::Input::Click(id);
    w.Frames(1);
  }

  TestWorld w;
  bool loaded = false;

 private:
  platform::NullFileSystem files_;
  platform::SettingsStore store_;
};

// A place of the town: a town object and the half extents (x, z) of the ground it covers.
struct Place {
  const char* id;
  float halfX;
  float halfZ;
};

constexpr Place kHouse{"town.home", 22, 15};
constexpr Place kYard{"town.yard", 30, 22};
constexpr Place kGarage{"town.garage", 7, 8};
constexpr Place kStation{"town.station", 25, 18};
constexpr Place kStationParking{"town.stationParking", 20, 14};
constexpr Place kMall{"town.mall", 28, 18};
constexpr Place kPark{"town.park", 35, 40};
constexpr Place kBankStreet{"town.bankStreet", 50, 30};
constexpr Place kCrimeScene{"town.crimeHouse", 20, 30};
constexpr Place kBackStreets{"town.backStreets", 60, 30};

// Where each level's story starts, by level ID.
constexpr Place kStartPlaces[] = {
    kHouse, kHouse, kHouse, kHouse, kYard,                                  // 0-4
    kStationParking, kStation, kStation, kStationParking, kStationParking,  // 5-9
    kHouse, kHouse, kHouse, kYard, kBankStreet,                             // 10-14
    kCrimeScene, kCrimeScene, kStation, kStation, kPark,                    // 15-19
    kPark, kPark, kPark, kStation, kYard,                                   // 20-24
    kMall, kHouse, kYard, kYard, kBackStreets,                              // 25-29
    kStation, kStation, kStation, kGarage, kHouse,                          // 30-34
};
static_assert(std::size(kStartPlaces) == kLevelCount);

struct LevelCase {
  std::string name;
  int level;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<LevelCase> AllLevels() {
  std::vector<LevelCase> cases;
  for (int i = 0; i < kLevelCount; ++i) cases.push_back({"Level" + TwoDigits(i), i});
  return cases;
}

class MainSceneLevelStart : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MainSceneLevelStart, StartsTheStoredLevelAtItsOwnPlaces) {
  const int level = GetParam().level;
  const LevelInfo& row = LevelAt(level);
  MainSceneFixture scene(level);
  ASSERT_TRUE(scene.loaded);

  for (int i = 0; i < kLevelCount; ++i) {
    EXPECT_EQ(scene.Active("level" + TwoDigits(i)), i == level) << "level root " << i;
  }
  auto* info = scene.Object("screens.info.text").GetComponent<platform::Text>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text, row.missionText);
  // The mission box is up at once, or when the opening shot has played.
  const bool opening = scene.HasOpeningShot(level);
  EXPECT_EQ(scene.Active("screens.info"), !opening);
  if (opening) {
    EXPECT_TRUE(scene.WaitForMissionBox()) << "the opening shot never ends";
  }
  EXPECT_TRUE(scene.Active("player.model" + std::to_string(row.model)));
  EXPECT_FALSE(scene.Active("controls.joystick"));

  platform::GameObject& player = scene.Object("player");
  platform::GameObject& spawn = scene.Object("spawn" + TwoDigits(level));
  EXPECT_LT(platform::Distance(player.position(), spawn.position()), 0.01f);
  const Place& place = kStartPlaces[level];
  const platform::Vec3 offset = spawn.position() - scene.Object(place.id).position();
  EXPECT_LE(std::abs(offset.x), place.halfX) << "level " << level << " does not start at " << place.id;
  EXPECT_LE(std::abs(offset.z), place.halfZ) << "level " << level << " does not start at " << place.id;
  platform::GameObject& car = scene.Object("car");
  if (row.carSlot != kNoCarSlot) {
    EXPECT_TRUE(car.activeInHierarchy());
    EXPECT_LT(platform::Distance(car.position(), scene.Object("carSlot" + std::to_string(row.carSlot)).position()), 0.01f);
  } else {
    EXPECT_FALSE(car.activeInHierarchy());
  }
  EXPECT_EQ(scene.Active("env.schoolDropOff"), level == 4);

  // A few seconds of play: nobody sinks, is pushed out of a wall or slides off, and no
  // callback fails on the scene's data.
  scene.w.Seconds(3.0);
  EXPECT_LT(platform::Distance(player.position(), spawn.position()), 0.05f) << "the spawn point is not free ground";
  if (row.carSlot != kNoCarSlot) {
    EXPECT_LT(platform::Distance(car.position(), scene.Object("carSlot" + std::to_string(row.carSlot)).position()), 0.05f);
  }
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error in"));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, MainSceneLevelStart, ::testing::ValuesIn(AllLevels()),
                         testing_support::CaseName{});

struct ControlsCase {
  std::string name;
  int level;
  const char* shownSet;
  const char* hiddenSet;
  friend void PrintTo(const ControlsCase& c, std::ostream* os) { *os << c.name; }
};

const ControlsCase kControlsCases[] = {
    {"WalkingLevel", 0, "controls.set0", "controls.set1"},
    {"FightLevel", 5, "controls.set1", "controls.set0"},
};

class MainSceneButtons : public ::testing::TestWithParam<ControlsCase> {};

TEST_P(MainSceneButtons, InfoOkShowsTheLevelsControls) {
  MainSceneFixture scene(GetParam().level);
  ASSERT_TRUE(scene.loaded);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  EXPECT_FALSE(scene.Active("screens.info"));
  EXPECT_FALSE(scene.Active("screens.popupback"));
  EXPECT_TRUE(scene.Active("controls"));
  EXPECT_TRUE(scene.Active("controls.joystick"));
  EXPECT_TRUE(scene.Active(GetParam().shownSet));
  EXPECT_FALSE(scene.Active(GetParam().hiddenSet));
}

TEST_P(MainSceneButtons, PauseStopsTheGameAndResumeBringsItBack) {
  MainSceneFixture scene(GetParam().level);
  ASSERT_TRUE(scene.loaded);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  scene.Click("controls.pause");
  EXPECT_TRUE(scene.Active("screens.pause"));
  EXPECT_TRUE(scene.Active("screens.popupback"));
  EXPECT_FALSE(scene.Active("controls.joystick"));
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);

  scene.Click("screens.pause.resume");
  EXPECT_FALSE(scene.Active("screens.pause"));
  EXPECT_FALSE(scene.Active("screens.popupback"));
  EXPECT_TRUE(scene.Active("controls.joystick"));
  EXPECT_TRUE(scene.Active(GetParam().shownSet));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, MainSceneButtons, ::testing::ValuesIn(kControlsCases),
                         testing_support::CaseName{});

// The boxes' buttons, each clicked with its box shown: what the player sees next.
struct BoxButtonCase {
  std::string name;
  int level;
  const char* box;     // shown before the click
  const char* button;  // clicked
  double wait;         // seconds of play after the click
  const char* hidden;  // hidden afterwards ("" for none)
  const char* shown;   // shown afterwards ("" for none)
  friend void PrintTo(const BoxButtonCase& c, std::ostream* os) { *os << c.name; }
};

const BoxButtonCase kBoxButtonCases[] = {
    {"RateClosesTheRateBox", 3, "screens.rate", "screens.rate.yes", 0, "screens.rate", ""},
    {"LaterClosesTheRateBox", 3, "screens.rate", "screens.rate.no", 0, "screens.rate", ""},
    {"PauseOpensTheRateBox", 3, "screens.pause", "screens.pause.rate", 0, "", "screens.rate"},
    {"SkipSwapsTheFailedBoxForTheSkipWindow", 14, "screens.failed", "screens.failed.skip", 0, "screens.failed",
     "screens.skip"},
    {"DecliningTheSkipBringsTheFailedBoxBack", 14, "screens.skip", "screens.skip.no", 3.1, "screens.skip",
     "screens.failed"},
};

class MainSceneBoxButtons : public ::testing::TestWithParam<BoxButtonCase> {};

TEST_P(MainSceneBoxButtons, ClickDoesWhatTheBoxSays) {
  const BoxButtonCase& c = GetParam();
  MainSceneFixture scene(c.level);
  ASSERT_TRUE(scene.loaded);
  scene.Object(c.box).SetActive(true);
  scene.Click(c.button);
  scene.w.Seconds(c.wait);
  if (*c.hidden != '\0') {
    EXPECT_FALSE(scene.Active(c.hidden));
  }
  if (*c.shown != '\0') {
    EXPECT_TRUE(scene.Active(c.shown));
  }
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error in"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, MainSceneBoxButtons, ::testing::ValuesIn(kBoxButtonCases),
                         testing_support::CaseName{});

TEST(MainSceneSuccessBox, CoinButtonRewardsAndShowsTheNewTotal) {
  MainSceneFixture scene(7);
  ASSERT_TRUE(scene.loaded);
  scene.Object("screens.success").SetActive(true);
  scene.Click("screens.success.coins");
  const int total = platform::SettingsStore::Current().GetInt(kTotalMoneyKey);
  EXPECT_GT(total, 0);
  auto* coins = scene.Object("screens.success.coinsText").GetComponent<platform::Text>();
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text, std::to_string(total));
}

TEST(MainSceneCameras, GameplayCameraFollowsThePlayerAndTheSuccessCameraTakesOver) {
  MainSceneFixture scene(24);
  ASSERT_TRUE(scene.loaded);
  // After the opening shot, which places her and brings the gameplay camera back.
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.w.Seconds(2.0);
  platform::GameObject& camera = scene.Object("mainCamera");
  const float away = platform::Distance(camera.position(), scene.Object("player").position());
  EXPECT_GT(away, 4.0f);
  EXPECT_LT(away, 10.0f) << "the gameplay camera is not following the player";

  GameManager::Instance->OnSuccessCam();
  EXPECT_TRUE(scene.Active("player.successCam"));
  EXPECT_FALSE(camera.activeSelf());
  GameManager::Instance->OffSuccessCam();
  EXPECT_FALSE(scene.Active("player.successCam"));
  EXPECT_TRUE(camera.activeSelf());
}

TEST(MainSceneCar, SirenButtonSwitchesTheCarsSirenOnAndOff) {
  MainSceneFixture scene(5);
  ASSERT_TRUE(scene.loaded);
  auto* siren = scene.Object("car").GetComponent<platform::AudioSource>();
  ASSERT_NE(siren, nullptr);
  EXPECT_FALSE(siren->enabled());
  scene.Object("controls.siren").SetActive(true);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  scene.Click("controls.siren");
  EXPECT_TRUE(siren->enabled());
  scene.Click("controls.siren");
  EXPECT_FALSE(siren->enabled());
}

void CollectActiveButtons(platform::GameObject& object, std::vector<platform::GameObject*>& out);

// Driving (level 9, in the car at the station): the dashboard's driving controls, the siren,
// the pause button and the get-out button (shown) lie on screen, uncovered and apart, and
// fingers on the dashboard drive the car.
TEST(MainSceneCar, TheDashboardsControlsAreOnScreenApartAndDriveTheCar) {
  MainSceneFixture scene(9);
  ASSERT_TRUE(scene.loaded);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  GameManager::Instance->GetComponent<CarInteraction>()->AfterFadeEnter();
  scene.Object("controls.carOut").GetComponent<platform::Button>()->AddListener(*GameManager::Instance, [] {});
  scene.Object("controls.carOut").SetActive(true);
  scene.w.Frames(1);
  const platform::Vec2 screen{1280, 720};
  for (const platform::Vec2 size : {screen, platform::Vec2{800, 600}, platform::Vec2{1920, 1080}}) {
    std::vector<platform::GameObject*> buttons;
    for (const char* id : {"car.dashboard", "controls.siren", "controls.carOut", "controls.pause"}) {
      CollectActiveButtons(scene.Object(id), buttons);
    }
    ASSERT_EQ(buttons.size(), 7u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const platform::Rect rect = buttons[i]->GetComponent<platform::RectTransform>()->ScreenRect(size);
      EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.xMax() <= size.x && rect.yMax() <= size.y)
          << platform::Describe(*buttons[i]) << " at " << size.x << " x " << size.y;
      EXPECT_EQ(platform::UiHitTest(*scene.w, rect.center(), size), buttons[i]) << platform::Describe(*buttons[i]);
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const platform::Rect other = buttons[j]->GetComponent<platform::RectTransform>()->ScreenRect(size);
        const bool apart = rect.xMax() <= other.x || other.xMax() <= rect.x || rect.yMax() <= other.y ||
                           other.yMax() <= rect.y;
        EXPECT_TRUE(apart) << platform::Describe(*buttons[i]) << " overlaps " << platform::Describe(*buttons[j])
                           << " at " << size.x << " x " << size.y;
      }
    }
  }
  // A finger on the gas and one on steer right: the car goes, turning right, and the
  // speedometer reads its speed.
  platform::InputFeed feed;
  platform::PointerRouter router(feed);
  auto centre = [&](const char* id) {
    return scene.Object(id).GetComponent<platform::RectTransform>()->ScreenRect(screen).center();
  };
  platform::GameObject& car = scene.Object("car");
  const float yaw = car.eulerAngles().y;
  router.Down(1, centre("car.dashboard.gas"), *scene.w, screen);
  router.Down(2, centre("car.dashboard.right"), *scene.w, screen);
  for (int i = 0; i < 120; ++i) {
    feed.BeforeFrame();
    scene.w.Frames(1);
  }
  const float speed = car.GetComponent<platform::Vehicle>()->ForwardSpeed();
  EXPECT_GT(speed, 5.0f);
  EXPECT_GT(std::fmod(car.eulerAngles().y - yaw + 360.0f, 360.0f), 5.0f) << "turned right";
  EXPECT_EQ(scene.Object("car.dashboard.speed.value").GetComponent<platform::Text>()->text,
            std::to_string(static_cast<long>(std::lround(speed * 3.6f))));
  router.ReleaseAll();
}

// The get-out button does what the content that shows it binds (CarExit with a drop point):
// a tap on it gets her out there; shown bound to nothing it is a content error.
TEST(MainSceneCar, AShownGetOutButtonGetsHerOutOrIsReportedUnbound) {
  MainSceneFixture scene(9);
  ASSERT_TRUE(scene.loaded);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  CarInteraction& car = *GameManager::Instance->GetComponent<CarInteraction>();
  car.AfterFadeEnter();
  platform::GameObject& getOut = scene.Object("controls.carOut");
  getOut.SetActive(true);
  EXPECT_TRUE(platform::DebugLog::Get().Contains("getOut button is shown but its click calls nothing"));
  getOut.SetActive(false);

  platform::DebugLog::Get().Clear();
  getOut.GetComponent<platform::Button>()->AddListener(car, [&car] { car.CarExit(1); });
  getOut.SetActive(true);
  EXPECT_FALSE(platform::DebugLog::Get().Contains("calls nothing"));
  scene.w.Frames(1);
  platform::InputFeed feed;
  platform::PointerRouter router(feed);
  const platform::Vec2 screen{1280, 720};
  const platform::Vec2 at = getOut.GetComponent<platform::RectTransform>()->ScreenRect(screen).center();
  router.Down(1, at, *scene.w, screen);
  router.Up(1, at, *scene.w, screen);
  scene.w.Frames(1);
  EXPECT_TRUE(scene.Active("player"));
  EXPECT_LT(platform::Distance(scene.Object("player").position(), scene.Object("drop1").position()), 0.01f);
  EXPECT_FALSE(scene.Active("car.dashboard"));
  EXPECT_FALSE(getOut.activeSelf());
}

TEST(MainScenePlayer, HitsFillTheHealthBarAndDeathFailsTheLevel) {
  MainSceneFixture scene(29);
  ASSERT_TRUE(scene.loaded);
  scene.Click("screens.info.ok");
  EXPECT_FALSE(scene.Active("hud.health"));
  auto* health = scene.Object("player").GetComponent<PlayerHealthBehaviour>();
  ASSERT_NE(health, nullptr);
  health->TakeDamage(40);
  EXPECT_TRUE(scene.Active("hud.health"));
  EXPECT_FLOAT_EQ(scene.Object("hud.health.fill").GetComponent<platform::Image>()->fillAmount, 0.6f);

  health->TakeDamage(60);
  scene.w.Seconds(3.1);
  EXPECT_TRUE(scene.Active("screens.failed"));
  EXPECT_FALSE(scene.Active("controls"));
  EXPECT_EQ(scene.w->FindById("player"), nullptr) << "the fallen player stays in the scene";
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Missing reference"));
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error in"));
}

// Every button of a screen, shown as the player sees it, lies wholly on the reference
// screen and is the element a tap on its centre reaches (nothing covers it).
struct ScreenCase {
  std::string name;
  const char* screen;  // shown (with its backdrop for the boxes) after the info box is closed
  int buttons;         // buttons it holds
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

const ScreenCase kScreens[] = {
    {"Hud", "hud", 0},  // the pause button goes with the controls
    {"FightControls", "controls", 5},
    {"InfoBox", "screens.info", 1},
    {"PauseBox", "screens.pause", 4},
    {"SuccessBox", "screens.success", 5},
    {"FailedBox", "screens.failed", 3},
    {"SkipWindow", "screens.skip", 2},
    {"RateBox", "screens.rate", 2},
    {"FinalPopup", "screens.final", 2},
    {"ActionButton", "controls.action", 1},
    {"DialoguePanel", "dialogue.panel", 1},
};

void CollectActiveButtons(platform::GameObject& object, std::vector<platform::GameObject*>& out) {
  if (!object.activeInHierarchy()) return;
  if (object.GetComponent<platform::Button>() != nullptr) out.push_back(&object);
  for (platform::GameObject* child : object.children()) CollectActiveButtons(*child, out);
}

class MainSceneScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MainSceneScreens, EveryButtonIsOnScreenAndUncovered) {
  const ScreenCase& c = GetParam();
  MainSceneFixture scene(29);  // a fight level: button set 1, the fuller one
  ASSERT_TRUE(scene.loaded);
  ASSERT_TRUE(scene.WaitForMissionBox());
  scene.Click("screens.info.ok");
  scene.w.Seconds(10);  // the level's location map holds the controls back for its 9 s
  scene.Object("controls.siren").SetActive(true);
  if (std::string(c.screen).rfind("screens.", 0) == 0) scene.Object("screens.popupback").SetActive(true);
  scene.Object(c.screen).SetActive(true);
  std::vector<platform::GameObject*> buttons;
  CollectActiveButtons(scene.Object(c.screen), buttons);
  EXPECT_EQ(static_cast<int>(buttons.size()), c.buttons);
  const platform::Vec2 screen{1280, 720};
  for (platform::GameObject* button : buttons) {
    const platform::Rect rect = button->GetComponent<platform::RectTransform>()->ScreenRect(screen);
    EXPECT_GE(rect.x, 0.0f) << platform::Describe(*button);
    EXPECT_GE(rect.y, 0.0f) << platform::Describe(*button);
    EXPECT_LE(rect.xMax(), screen.x) << platform::Describe(*button);
    EXPECT_LE(rect.yMax(), screen.y) << platform::Describe(*button);
    EXPECT_EQ(platform::UiHitTest(*scene.w, rect.center(), screen), button)
        << platform::Describe(*button) << " is covered";
  }
}

INSTANTIATE_TEST_SUITE_P(PlayScreen, MainSceneScreens, ::testing::ValuesIn(kScreens), testing_support::CaseName{});

// Position of `object` in the UI draw order (later is drawn on top), -1 when not drawn.
int DrawIndex(platform::World& world, const platform::GameObject& object) {
  const std::vector<platform::GameObject*> list = platform::UiDrawList(world);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == &object) return static_cast<int>(i);
  }
  return -1;
}

TEST(MainSceneFades, CoversDrawOverEveryBoxAndTheCaptionOverTheCovers) {
  MainSceneFixture scene(16);
  ASSERT_TRUE(scene.loaded);
  for (const char* id : {"screens.pause", "screens.success", "screens.failed", "screens.skip", "screens.rate",
                         "screens.final", "screens.banner", "screens.caption"}) {
    scene.Object(id).SetActive(true);
  }
  GameManager::Instance->FadeImageOn();
  GameManager::Instance->ImageFade();
  scene.w.Seconds(0.6);
  platform::GameObject& cover = scene.Object("screens.fadeCutScene");
  ASSERT_TRUE(cover.activeInHierarchy());
  EXPECT_FLOAT_EQ(platform::CanvasGroup::EffectiveAlpha(cover), 1.0f);
  const int coverAt = DrawIndex(*scene.w, cover);
  const int blackAt = DrawIndex(*scene.w, scene.Object("screens.fade"));
  const int captionAt = DrawIndex(*scene.w, scene.Object("screens.caption"));
  for (const char* id : {"screens.pause", "screens.success", "screens.failed", "screens.skip", "screens.rate",
                         "screens.final", "screens.banner", "controls.joystick", "hud.minimap"}) {
    const int at = DrawIndex(*scene.w, scene.Object(id));
    EXPECT_LT(at, coverAt) << id;
    EXPECT_LT(at, blackAt) << id;
  }
  EXPECT_GT(captionAt, coverAt);
  EXPECT_GT(captionAt, blackAt);

  scene.w.Seconds(2.0);
  EXPECT_FALSE(cover.activeInHierarchy());
  EXPECT_FALSE(platform::DebugLog::Get().Contains("Error in"));
}

// The town's roads, and the ways from them to the car's start slots, are free of solids
// at the height of a car's body.
struct RouteCase {
  std::string name;
  platform::Vec3 from;
  platform::Vec3 to;
  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
};

const RouteCase kRoutes[] = {
    {"RingNorth", {-120, 1, -120}, {120, 1, -120}},
    {"RingSouth", {-120, 1, 120}, {120, 1, 120}},
    {"RingWest", {-120, 1, -120}, {-120, 1, 120}},
    {"RingEast", {120, 1, -120}, {120, 1, 120}},
    {"AvenueNorthSouth", {0, 1, -120}, {0, 1, 120}},
    {"AvenueEastWest", {-120, 1, 0}, {120, 1, 0}},
    {"GarageToAvenue", {-30, 1, -66}, {-30, 1, 0}},
    {"StationParkingToAvenue", {56, 1, 30}, {56, 1, 0}},
    {"CrimeAreaToRing", {-150, 1, 24}, {-120, 1, 24}},
    {"ParkParkingToRing", {140, 1, 6}, {120, 1, 6}},
    {"BankStreetToRing", {0, 1, 150}, {0, 1, 120}},
    {"SchoolDropOffToAvenue", {60, 1, -14}, {60, 1, 0}},
};

class MainSceneRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MainSceneRoutes, RouteIsClearOfSolids) {
  MainSceneFixture scene(0);
  ASSERT_TRUE(scene.loaded);
  const platform::Vec3 way = GetParam().to - GetParam().from;
  const float length = way.Length();
  const auto hit = scene.w->physics().Raycast(GetParam().from, way * (1.0f / length), length);
  EXPECT_FALSE(hit.has_value()) << "blocked by " << (hit && hit->object != nullptr ? platform::Describe(*hit->object) : std::string("the ground"));
}

INSTANTIATE_TEST_SUITE_P(Town, MainSceneRoutes, ::testing::ValuesIn(kRoutes), testing_support::CaseName{});

// The buttons that leave the level, each with its box shown: the scene that comes next.
struct LeavingCase {
  std::string name;
  int level;
  const char* box;
  const char* button;
  const char* scene;
  friend void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.name; }
};

const LeavingCase kLeavingCases[] = {
    {"PauseRestart", 2, "screens.pause", "screens.pause.restart", "MainScene"},
    {"PauseHome", 2, "screens.pause", "screens.pause.home", "MainMenu"},
    {"SuccessNext", 2, "screens.success", "screens.success.next", "Loading"},
    {"SuccessReplay", 2, "screens.success", "screens.success.replay", "MainScene"},
    {"SuccessHome", 2, "screens.success", "screens.success.home", "MainMenu"},
    {"FailedRetry", 29, "screens.failed", "screens.failed.restart", "MainScene"},
    {"FailedHome", 29, "screens.failed", "screens.failed.home", "MainMenu"},
    {"ConfirmedSkipGoesOnToTheNextLevel", 29, "screens.skip", "screens.skip.yes", "Loading"},
    {"FinalNextOpensTheLevels", kLastLevel, "screens.final", "screens.final.next", "LevelSelector"},
    {"FinalHome", kLastLevel, "screens.final", "screens.final.home", "MainMenu"},
};

class MainSceneLeaving : public ::testing::TestWithParam<LeavingCase> {};

TEST_P(MainSceneLeaving, ButtonLoadsTheNextScene) {
  const LeavingCase& c = GetParam();
  MainSceneFixture scene(c.level);
  ASSERT_TRUE(scene.loaded);
  platform::Ref<GameManager> hub = GameManager::Instance;
  ASSERT_TRUE(hub);
  scene.Object(c.box).SetActive(true);
  scene.Click(c.button);
  EXPECT_EQ(scene.w->sceneName(), c.scene);
  EXPECT_FALSE(hub) << "the gameplay scene was not replaced";
}

INSTANTIATE_TEST_SUITE_P(Boxes, MainSceneLeaving, ::testing::ValuesIn(kLeavingCases),
                         testing_support::CaseName{});

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(MainSceneSkip, ConfirmedSkipCountsTheLevelAsDone) {
  MainSceneFixture scene(29);
  ASSERT_TRUE(scene.loaded);
  scene.Object("screens.failed").SetActive(true);
  scene.Click("screens.failed.skip");
  ASSERT_TRUE(scene.Active("screens.skip"));
  scene.Click("screens.skip.yes");
  EXPECT_EQ(platform::SettingsStore::Current().GetInt(kLevelKey), 30);
  EXPECT_EQ(platform::SettingsStore::Current().GetInt("SavedLevel"), 30);
}

}  // namespace
}  // namespace game
