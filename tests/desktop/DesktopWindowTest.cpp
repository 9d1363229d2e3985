// The desktop window under a real (or virtual) X display: what it draws at the points a
// player reaches, and a click at the play button's place on screen. Without a display these
// tests are skipped, unless GAME_REQUIRE_DISPLAY is set (ctest runs them under xvfb-run
// with it set).
#include "desktop/DesktopApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/Runner.h"
#include "desktop/SceneRenderer.h"
#include "platform/media/Audio.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

using desktop::DesktopApp;
using desktop::Picture;

namespace {

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) {
      if (std::getenv("GAME_REQUIRE_DISPLAY") != nullptr) FAIL() << "GAME_REQUIRE_DISPLAY is set but there is no DISPLAY";
      GTEST_SKIP() << "no display";
    }
    dataDir_ = std::filesystem::path(::testing::TempDir()) /
               ("desktop-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dataDir_);
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  DesktopApp& Open(app::Options options) {
    options.dataDir = dataDir_.string();
    options.width = 1280;
    options.height = 720;
    app_ = std::make_unique<DesktopApp>(options, GAME_SOURCE_CONTENT_DIR, "game_tests", out_, err_);
    // A window that did not open cannot be stepped or drawn: end the test here, as a failure
    // with the window's own message (GoogleTest reports the exception).
    if (int code = app_->Open(); code != 0) {
      throw std::runtime_error("the window did not open (exit status " + std::to_string(code) + "): " + err_.str());
    }
    return *app_;
  }
  // Steps fixed frames without drawing until `done` or `seconds` of run time.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    while (app_->session().runTime() < seconds) {
      if (done()) return true;
      app_->PumpEvents();
      app_->Frame(1.0 / 60.0, false);
    }
    return done();
  }
  platform::GameObject* Shown(const char* id) {
    platform::GameObject* o = app_->session().world().FindById(id);
    return o != nullptr && o->activeInHierarchy() ? o : nullptr;
  }
  platform::GameObject* ShownNamed(const char* name) {
    for (platform::GameObject* o : app_->session().world().objects()) {
      if (o->name() == name && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  static void ExpectAPicture(const Picture& p, size_t minColours) {
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(p.ShareUnlikeFirst(), 0.05) << "one colour";
    EXPECT_GE(p.DistinctColours(), minColours);
  }

  std::filesystem::path dataDir_;
  std::ostringstream out_, err_;
  std::unique_ptr<DesktopApp> app_;
};

TEST_F(DesktopWindowTest, TheMenuIsDrawnAfterItsLoadingPicture) {
  app::Options o;
  o.scene = "MainMenu";
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return Shown("MainMenu.loadingCanvas") != nullptr; }, 1.0));
  app_->Render();
  Picture loading = app_->Capture();
  ASSERT_TRUE(StepUntil([&] { return Shown("MainMenu.loadingCanvas") == nullptr && Shown("MainMenu.main.play"); }, 12.0));
  app_->Frame(1.0 / 60.0, false);
  app_->Render();
  Picture menu = app_->Capture();
  ExpectAPicture(menu, 20);
  EXPECT_NE(menu.rgb, loading.rgb);
}

TEST_F(DesktopWindowTest, TheLevelSelectorIsDrawnAndSavedAsAPng) {
  std::filesystem::create_directories(dataDir_);
  std::string file = (dataDir_ / "selector.png").string();
  app::Options o;
  o.scene = "LevelSelector";
  o.screenshotFile = file;
  o.screenshotAt = 1.0;
  Open(o);
  EXPECT_EQ(app_->Run(), 0) << err_.str();
  Picture p;
  std::string error;
  ASSERT_TRUE(desktop::ReadPng(file, p, error)) << error;
  ExpectAPicture(p, 20);
  EXPECT_NE(err_.str().find("frames a second"), std::string::npos);
}

TEST_F(DesktopWindowTest, ALevelIsDrawnInThreeDimensionsAfterItsOpeningShot) {
  app::Options o;
  o.scene = "MainScene";
  o.level = 6;
  Open(o);
  // The opening shot types its caption with the mission box out of the way, and ends with
  // the mission box.
  ASSERT_TRUE(StepUntil([&] { return ShownNamed("CutScenePanel") != nullptr; }, 2.0)) << out_.str();
  EXPECT_EQ(ShownNamed("InfoBox"), nullptr);
  ASSERT_TRUE(StepUntil([&] { return ShownNamed("InfoBox") != nullptr; }, 30.0)) << out_.str();
  for (int i = 0; i < 30; ++i) app_->Frame(1.0 / 60.0, false);
  app_->Render();
  Picture p = app_->Capture();
  // Lit solids, sky and ground give many shades; a flat UI would give a handful.
  ExpectAPicture(p, 200);
}

// The town in its materials and in the sun: the same view (the station's forecourt, with
// her, the lamps and the benches on it) drawn with and without the shadows differs only by
// darker pixels on the ground, and the ground itself shows its pattern, not one flat colour.
TEST_F(DesktopWindowTest, TheTownIsDrawnInItsMaterialsWithShadowsOnTheGround) {
  app::Options o;
  o.scene = "MainScene";
  o.level = 9;
  Open(o);
  StepUntil([] { return false; }, 3.0);  // past the first seconds of the opening shot
  app_->Render();
  Picture lit = app_->Capture();
  ExpectAPicture(lit, 2000);
  app_->sceneRenderer().SetShadows(false);
  app_->Render();
  Picture bare = app_->Capture();
  app_->sceneRenderer().SetShadows(true);
  ASSERT_EQ(lit.rgb.size(), bare.rgb.size());
  size_t darker = 0, brighter = 0;
  for (size_t i = 0; i + 2 < lit.rgb.size(); i += 3) {
    int sum = lit.rgb[i] + lit.rgb[i + 1] + lit.rgb[i + 2], without = bare.rgb[i] + bare.rgb[i + 1] + bare.rgb[i + 2];
    if (sum < without * 0.85) ++darker;
    if (sum > without + 6) ++brighter;
  }
  const double pixels = static_cast<double>(lit.rgb.size() / 3);
  EXPECT_GT(static_cast<double>(darker) / pixels, 0.003) << "no shadow to be seen (" << darker << " pixels)";
  EXPECT_LT(static_cast<double>(brighter) / pixels, 0.001) << "a shadow only ever darkens";
  // A patch of the forecourt's tarmac: its pattern gives it many shades.
  std::set<uint32_t> shades;
  for (int y = 440; y < 500; ++y) {
    for (int x = 200; x < 500; ++x) {
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(lit.width) + static_cast<size_t>(x)) * 3;
      shades.insert(static_cast<uint32_t>(lit.rgb[i]) << 16 | static_cast<uint32_t>(lit.rgb[i + 1]) << 8 | lit.rgb[i + 2]);
    }
  }
  EXPECT_GT(shades.size(), 40u) << "the ground is one flat colour";  // plain, its fog gives a dozen
}

TEST_F(DesktopWindowTest, ClickingWhereThePlayButtonIsDrawnOpensTheLevelSelector) {
  app::Options o;
  o.scene = "MainMenu";
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return Shown("MainMenu.main.play") != nullptr && Shown("MainMenu.loadingCanvas") == nullptr; }, 12.0));
  platform::GameObject* play = Shown("MainMenu.main.play");
  platform::Vec2 screen = app_->drawableSize();
  platform::Vec2 centre = play->GetComponent<platform::RectTransform>()->ScreenRect(screen).center();
  // The picture shows the button there: its colour differs from the background beside it.
  app_->Render();
  Picture p = app_->Capture();
  auto pixel = [&](platform::Vec2 at) {
    size_t i = (static_cast<size_t>(screen.y - at.y) * static_cast<size_t>(p.width) + static_cast<size_t>(at.x)) * 3;
    return std::array<uint8_t, 3>{p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
  };
  platform::Rect r = play->GetComponent<platform::RectTransform>()->ScreenRect(screen);
  EXPECT_NE(pixel({centre.x, r.y + r.height * 0.25f}), pixel({centre.x, r.y - r.height * 0.5f}));

  platform::Vec2 at = app_->WindowPointOf(centre);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  ASSERT_TRUE(StepUntil([&] { return app_->session().world().sceneName() == "LevelSelector"; }, 40.0)) << out_.str();
}

// An input file's touches reach the window as a touch screen's do: a tap where the play
// button is drawn, given in window pixels, opens the level selector.
TEST_F(DesktopWindowTest, AScriptedTouchOnThePlayButtonOpensTheLevelSelector) {
  app::Options o;
  o.scene = "MainMenu";
  Open(o);
  platform::GameObject* play = app_->session().world().FindById("MainMenu.main.play");
  ASSERT_NE(play, nullptr);
  const platform::Vec2 at =
      app_->WindowPointOf(play->GetComponent<platform::RectTransform>()->ScreenRect(app_->drawableSize()).center());
  app_.reset();
  std::filesystem::create_directories(dataDir_);
  const std::filesystem::path script = dataDir_ / "touches.txt";
  std::ofstream(script) << "10 touch down 0 " << at.x << ' ' << at.y << "\n10.1 touch up 0 " << at.x << ' ' << at.y
                        << "\n";
  o.inputFile = script.string();
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return app_->session().world().sceneName() == "LevelSelector"; }, 40.0)) << out_.str();
}

// Touches alone play level 9 in the window from the main menu to its success box: the
// autopilot records its run by touch headless, and the window plays the recording as a
// touch screen's fingers (the headless replay is ctest's touch_level_9).
TEST_F(DesktopWindowTest, TouchesAlonePlayLevelNineFromTheMenuToItsSuccessBox) {
  const std::filesystem::path record =
      std::filesystem::path(::testing::TempDir()) / ("desktop-touch-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(record);
  const std::string touches = (record / "level9.txt").string();
  app::Options recording;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--headless", "--autopilot", "--level", "9", "--unlock", "9", "--record-touches", touches, "--data-dir",
                                 (record / "data").string()},
                                recording, error))
      << error;
  std::filesystem::create_directories(record);
  std::ostringstream recordOut, recordErr;
  ASSERT_EQ(app::RunHeadless(recording, GAME_SOURCE_CONTENT_DIR, "game_tests", recordOut, recordErr), 0)
      << recordErr.str() << recordOut.str();

  app::Options o;
  o.level = 9;
  o.unlock = 9;
  o.inputFile = touches;
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return Shown("screens.success") != nullptr; }, 90.0))
      << "at " << app_->session().runTime() << " s in " << app_->session().world().sceneName() << "\n" << out_.str();
  EXPECT_EQ(out_.str().find("] error: "), std::string::npos) << out_.str();
  std::filesystem::remove_all(record);
}

TEST_F(DesktopWindowTest, TheWindowsOwnKeysShowTheHelpAndMuteTheSound) {
  app::Options o;
  o.scene = "LevelSelector";
  Open(o);
  StepUntil([] { return false; }, 0.5);
  auto press = [&](SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = key;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    app_->PumpEvents();
    app_->Frame(1.0 / 60.0, false);
  };
  app_->Render();
  Picture plain = app_->Capture();
  press(SDL_SCANCODE_F1);
  app_->Render();
  Picture help = app_->Capture();
  EXPECT_NE(help.rgb, plain.rgb);
  press(SDL_SCANCODE_F1);
  app_->Render();
  EXPECT_EQ(app_->Capture().rgb, plain.rgb);

  ASSERT_FALSE(platform::AudioSettings::muted());
  press(SDL_SCANCODE_M);
  EXPECT_TRUE(platform::AudioSettings::muted());
  press(SDL_SCANCODE_M);
  EXPECT_FALSE(platform::AudioSettings::muted());
}

TEST_F(DesktopWindowTest, AMinimisedWindowStopsGameTimeAndGoesOnWhereItWas) {
  app::Options o;
  o.scene = "MainMenu";
  Open(o);
  StepUntil([] { return false; }, 1.0);
  double before = platform::Time::time();
  app_->SetMinimised(true);
  for (int i = 0; i < 60; ++i) app_->Frame(1.0 / 60.0, false);
  EXPECT_EQ(platform::Time::time(), before);
  app_->SetMinimised(false);
  app_->Frame(1.0 / 60.0, false);
  EXPECT_NEAR(platform::Time::time(), before + 1.0 / 60.0, 1e-6);
}

// The game's own pictures on screen, where a player meets them.
class DesktopPicturesTest : public DesktopWindowTest {
 protected:
  // The part of a capture under the element `id`: its screen rectangle, or the band of it
  // between the shares `from` and `to` of its height, counted from its top edge.
  Picture Under(const Picture& shot, const char* id, float from = 0.0f, float to = 1.0f) {
    platform::GameObject* o = Shown(id);
    EXPECT_NE(o, nullptr) << id;
    if (o == nullptr) return {};
    const platform::Rect r = o->GetComponent<platform::RectTransform>()->ScreenRect(app_->drawableSize());
    return shot.Region(static_cast<int>(r.x), static_cast<int>(static_cast<float>(shot.height) - r.yMax() + r.height * from),
                       static_cast<int>(r.width), static_cast<int>(r.height * (to - from)));
  }
  // Pixels near black: the padlock's keyhole.
  static size_t DarkPixels(const Picture& p) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      if (p.rgb[i] < 40 && p.rgb[i + 1] < 40 && p.rgb[i + 2] < 40) ++n;
    }
    return n;
  }
  // Pixels of the coin's and the padlock's gold.
  static size_t GoldPixels(const Picture& p) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      if (p.rgb[i] > 200 && p.rgb[i + 1] > 140 && p.rgb[i + 1] < 230 && p.rgb[i + 2] < 90) ++n;
    }
    return n;
  }
};

TEST_F(DesktopPicturesTest, TheLoadingPictureIsTheTitleOverTheTown) {
  app::Options o;
  o.scene = "MainMenu";
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return Shown("MainMenu.loadingCanvas") != nullptr; }, 1.0));
  app_->Render();
  const Picture shot = app_->Capture();
  // The sky with the name, the street, the road: none of them one colour.
  for (int band = 0; band < 3; ++band) {
    const Picture part = shot.Region(0, band * 240, 1280, 240);
    EXPECT_GT(part.ShareUnlikeFirst(), 0.02) << "band " << band;
    EXPECT_GE(part.DistinctColours(), 30u) << "band " << band;
  }
  EXPECT_GT(GoldPixels(shot.Region(0, 0, 1280, 360)), 2000u) << "the name in gold over the town";
}

TEST_F(DesktopPicturesTest, LockedLevelsShowAPadlockAndTheOpenOneATile) {
  app::Options o;
  o.scene = "LevelSelector";
  Open(o);
  StepUntil([] { return false; }, 0.5);
  app_->Render();
  const Picture shot = app_->Capture();
  for (const char* locked : {"LevelSelector.canvas.levels.level01", "LevelSelector.canvas.levels.level34"}) {
    // Below the current-level marker's place, above the number.
    const Picture lock = Under(shot, locked, 0.15f, 0.6f);
    EXPECT_GE(lock.DistinctColours(), 6u) << locked;
    EXPECT_GT(GoldPixels(lock), 150u) << locked;
    EXPECT_GT(DarkPixels(lock), 10u) << locked << ": the keyhole";
  }
  // The open level's tile: no keyhole's ink, the tile's own picture round the marker.
  const Picture open = Under(shot, "LevelSelector.canvas.levels.level00", 0.15f, 0.6f);
  EXPECT_EQ(DarkPixels(open), 0u) << "the open level shows no padlock";
  EXPECT_GE(open.DistinctColours(), 4u);
}

TEST_F(DesktopPicturesTest, TheSuccessBoxShowsAPosterAndTheCoinBesideWhatTheButtonGives) {
  app::Options o;
  o.scene = "MainScene";
  o.level = 0;
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return app_->session().world().FindById("screens.success") != nullptr; }, 10.0));
  StepUntil([] { return false; }, app_->session().runTime() + 1.0);
  app_->session().world().FindById("screens.success")->SetActive(true);
  for (int i = 0; i < 5; ++i) app_->Frame(1.0 / 60.0, false);
  app_->Render();
  const Picture shot = app_->Capture();
  const Picture poster = Under(shot, "screens.success.promo");
  EXPECT_GT(poster.ShareUnlikeFirst(), 0.3);
  EXPECT_GE(poster.DistinctColours(), 40u);
  const Picture coin = Under(shot, "screens.success.coins.icon");
  EXPECT_GT(GoldPixels(coin), 400u);
  EXPECT_GE(coin.DistinctColours(), 5u);
}

// The success box's buttons are rounded: the pixels in a button's top corners are the box
// behind it, the middle of its left edge the button's own orange; each carries its icon in
// white beside the caption.
TEST_F(DesktopPicturesTest, TheSuccessBoxsButtonsHaveRoundCornersAndIcons) {
  app::Options o;
  o.scene = "MainScene";
  o.level = 0;
  Open(o);
  ASSERT_TRUE(StepUntil([&] { return app_->session().world().FindById("screens.success") != nullptr; }, 10.0));
  StepUntil([] { return false; }, app_->session().runTime() + 1.0);
  app_->session().world().FindById("screens.success")->SetActive(true);
  for (int i = 0; i < 5; ++i) app_->Frame(1.0 / 60.0, false);
  app_->Render();
  const Picture shot = app_->Capture();
  auto pixel = [&](int x, int y) {
    const Picture one = shot.Region(x, y, 1, 1);
    return std::array<int, 3>{one.rgb[0], one.rgb[1], one.rgb[2]};
  };
  auto orange = [](std::array<int, 3> c) { return c[0] > 140 && c[1] > 40 && c[1] < 110 && c[2] < 50; };
  for (const char* id : {"screens.success.next", "screens.success.replay", "screens.success.home"}) {
    platform::GameObject* button = Shown(id);
    ASSERT_NE(button, nullptr) << id;
    const platform::Rect r = button->GetComponent<platform::RectTransform>()->ScreenRect(app_->drawableSize());
    const int left = static_cast<int>(r.x), top = shot.height - static_cast<int>(r.yMax());
    const int right = static_cast<int>(r.xMax()) - 1;
    const std::array<int, 3> edge = pixel(left + 1, top + static_cast<int>(r.height * 0.5f));
    // Each top corner looks like the box just beside the button.
    for (const auto& [corner, beside] : {std::pair{pixel(left + 1, top + 1), pixel(left - 3, top + 1)},
                                         std::pair{pixel(right - 1, top + 1), pixel(right + 3, top + 1)}}) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(corner[static_cast<size_t>(c)], beside[static_cast<size_t>(c)], 16)
            << id << ": the corner is " << corner[0] << ", " << corner[1] << ", " << corner[2] << ", beside it "
            << beside[0] << ", " << beside[1] << ", " << beside[2];
      }
    }
    EXPECT_TRUE(orange(edge)) << id << ": the left edge is " << edge[0] << ", " << edge[1] << ", " << edge[2];
    const Picture icon = Under(shot, (std::string(id) + ".icon").c_str());
    size_t white = 0;
    for (size_t i = 0; i + 2 < icon.rgb.size(); i += 3) {
      if (icon.rgb[i] > 230 && icon.rgb[i + 1] > 230 && icon.rgb[i + 2] > 230) ++white;
    }
    EXPECT_GT(white, icon.rgb.size() / 3 / 8) << id << ": its icon";
  }
}

}  // namespace
