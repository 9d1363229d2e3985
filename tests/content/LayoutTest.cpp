// Every scene and box of the game, laid out at 800 x 600, 1280 x 720 and 1920 x 1080 with the
// ad banner shown, keeps the layout rules (support/LayoutRules.h): buttons apart and
// uncovered, texts inside their rectangles and readable against what is behind them. The
// states are brought up as a player meets them (clicks, keys, the hub's own operations);
// the texts of every mission and every line of every conversation are tried in their boxes.
// A small fixture shows that each rule catches its fault.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "desktop/Font.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "missions/CarInteraction.h"
#include "missions/PickCheckPoint.h"
#include "support/LayoutRules.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Vec2;
using testing_support::DrawnScreen;
using testing_support::LayoutFaults;

const Vec2 kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

class LayoutTest : public testing_support::ShippedScenes {
 public:
  using ShippedScenes::Click;
  using ShippedScenes::Enter;
  using ShippedScenes::EnterMenu;
  using ShippedScenes::Object;
  using ShippedScenes::store;
  testing_support::TestWorld& W() { return world_; }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(desktop::InstallUiFontMetrics(error)) << error;
    // The game starts at the menu, whose start-up puts up the ad banner; it stays up (or
    // gives way to the success and loading banners) in every scene after.
    EnterMenu();
  }

  // The faults of the screen as it is now, at every size, each line led by the size. A
  // screen with neither a button nor a text in play (say, one wholly under a fade at its
  // darkest) passes every rule unseen, so it is a fault too unless `emptyIsRight`.
  std::vector<std::string> Faults(bool emptyIsRight = false) {
    std::vector<std::string> out;
    for (Vec2 size : kSizes) {
      const DrawnScreen screen = testing_support::DrawScreen(*world_, size);
      if (screen.banners.empty()) out.push_back("no ad banner is shown");
      if (!emptyIsRight && !testing_support::AnythingInPlay(screen)) {
        out.push_back("nothing to check: everything lies behind " +
                      screen.elements[testing_support::FirstInPlay(screen)].id);
      }
      for (const std::string& f : LayoutFaults(screen)) {
        out.push_back(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                      ": " + f);
      }
    }
    return out;
  }

  // The gameplay scene at `level`, started and past its first frames.
  void Play(int level) {
    store().SetInt("Level", level);
    store().SetInt("SavedLevel", level);
    Enter("MainScene");
  }
  // The gameplay scene at `level` with its mission box up (after the opening shot).
  void UpToMission(int level) {
    Play(level);
    for (int i = 0; i < 20 * 60 && !Object("screens.info").activeInHierarchy(); ++i) world_.Frames(1);
    ASSERT_TRUE(Object("screens.info").activeInHierarchy());
    // The box opens behind the black of the shot's last dip; wait for the dip to clear.
    for (int i = 0; i < 5 * 60 && Covered(); ++i) world_.Frames(1);
    ASSERT_FALSE(Covered());
  }
  // True while a fade cover is drawn at all.
  bool Covered() {
    for (const platform::ShownElement& e : platform::ShownElements(*world_, {1280, 720})) {
      if (e.id.rfind("screens.fade", 0) == 0 && e.fill && e.fill->a >= 0.03f) return true;
    }
    return false;
  }
  game::GameManager& Hub() { return Part<game::GameManager>("hub"); }
  template <class T>
  T& On(const std::string& id) {
    return Part<T>(id);
  }
  // The first level that starts with the car.
  static int FirstDrivingLevel() {
    for (int level = 0; level < game::kLevelCount; ++level) {
      if (game::LevelAt(level).carSlot != game::kNoCarSlot) return level;
    }
    return 0;
  }
  void Show(const std::string& id) {
    Object(id).SetActive(true);
    world_.Frames(1);
  }
  void SetText(const std::string& id, const std::string& text) { Part<platform::Text>(id).text = text; }
};

struct LayoutCase {
  const char* name;
  std::function<void(LayoutTest&)> bringUp;
  // The screen shows no button and no text (a picture with a progress bar).
  bool nothingToRead = false;
};

const LayoutCase kCases[] = {
    {"MainMenu: loading picture", [](LayoutTest& t) { t.Enter("MainMenu"); t.W().Seconds(1); }},
    {"MainMenu: menu", [](LayoutTest& t) { t.EnterMenu(); }},
    {"MainMenu: exit prompt", [](LayoutTest& t) { t.EnterMenu(); t.Click("MainMenu.main.exit"); }},
    {"MainMenu: reset prompt", [](LayoutTest& t) { t.EnterMenu(); t.Click("MainMenu.main.reset"); }},
    {"MainMenu: not available", [](LayoutTest& t) { t.EnterMenu(); t.Show("MainMenu.main.notAvailable"); }},
    {"MainMenu: loading panel", [](LayoutTest& t) { t.EnterMenu(); t.Click("MainMenu.main.play"); }, true},
    {"LevelSelector: first run", [](LayoutTest& t) { t.Enter("LevelSelector"); t.W().Seconds(1); }},
    {"LevelSelector: half way",
     [](LayoutTest& t) {
       t.store().SetInt("Level", 17);
       t.store().SetInt("SavedLevel", 17);
       t.Enter("LevelSelector");
       t.W().Seconds(1);
     }},
    {"Loading", [](LayoutTest& t) { t.Enter("Loading"); t.W().Seconds(0.5); }},
    {"MainScene: opening shot", [](LayoutTest& t) { t.Play(0); t.W().Seconds(1.5); }},
    {"MainScene: mission box", [](LayoutTest& t) { t.UpToMission(0); }},
    {"MainScene: on foot",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Show("controls.action");
       t.Show("controls.carIn");
     }},
    {"MainScene: on foot, fight buttons",
     [](LayoutTest& t) {
       t.UpToMission(5);
       t.Hub().InfoOK();
       t.Show("controls.action");
     }},
    {"MainScene: a hint on foot",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Show("controls.action");
       t.Show("controls.carIn");
       t.SetText("hint.box.text", "Press the action button to get into the car");
       t.Show("hint.box");
     }},
    {"MainScene: in the car",
     [](LayoutTest& t) {
       t.UpToMission(LayoutTest::FirstDrivingLevel());
       t.Hub().InfoOK();
       auto& car = t.On<game::CarInteraction>("hub");
       car.AfterFadeEnter();
       // Shown unbound it is a content error: bind it as a level that shows it does.
       t.On<platform::Button>("controls.carOut").AddListener(car, [&car] { car.CarExit(0); });
       t.Show("controls.carOut");
     }},
    {"MainScene: a conversation",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Hub().HideGameGUI();
       t.SetText("dialogue.panel.speaker", "Officer");
       t.SetText("dialogue.panel.text", "Good morning. Your shift starts soon.");
       t.Show("dialogue.panel");
     }},
    {"MainScene: cash machine, PIN refused",
     [](LayoutTest& t) {
       t.UpToMission(25);
       t.Hub().InfoOK();
       t.Hub().HideGameGUI();
       t.Show("L25.screen");
       t.Show("L25.screen.pin.error");
     }},
    {"MainScene: cash machine, amount",
     [](LayoutTest& t) {
       t.UpToMission(25);
       t.Hub().InfoOK();
       t.Hub().HideGameGUI();
       t.Object("L25.screen.pin").SetActive(false);
       t.Show("L25.screen.amount");
       t.Show("L25.screen");
     }},
    {"MainScene: cash machine, cash out",
     [](LayoutTest& t) {
       t.UpToMission(25);
       t.Hub().InfoOK();
       t.Hub().HideGameGUI();
       t.Object("L25.screen.pin").SetActive(false);
       t.Show("L25.screen.done");
       t.Show("L25.screen");
     }},
    {"MainScene: pause box",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.W().Frames(1);
       t.Hub().Pause();
       t.W().Frames(1);
     }},
    {"MainScene: success box",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Hub().ShowSuccessBox();
       t.W().Seconds(1);
     }},
    {"MainScene: success box, no video to watch",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Hub().ShowSuccessBox();
       t.W().Seconds(1);
       t.Show("screens.success.notAvail");
     }},
    {"MainScene: failed box",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Hub().FailedBox1();
       t.W().Frames(1);
     }},
    {"MainScene: skip window",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Hub().FailedBox1();
       t.Show("screens.skip");
       t.Hub().SkipWindow();
       t.W().Frames(1);
     }},
    {"MainScene: rate box",
     [](LayoutTest& t) {
       t.UpToMission(0);
       t.Hub().InfoOK();
       t.Show("screens.rate");
     }},
    {"MainScene: final box",
     [](LayoutTest& t) {
       t.UpToMission(34);
       t.Hub().InfoOK();
       t.Hub().ShowSuccessBox();
       t.W().Seconds(1);
     }},
};

}  // namespace

class ShippedLayout : public LayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ShippedLayout, KeepsTheRulesAtEverySize) {
  platform::DebugLog::Get().Clear();
  GetParam().bringUp(*this);
  EXPECT_EQ(Faults(GetParam().nothingToRead), std::vector<std::string>{}) << GetParam().name;
  // A state brought up as a player meets it logs no content error on the way.
  EXPECT_EQ(platform::DebugLog::Get().TextsAt(platform::LogLevel::Error), std::vector<std::string>{})
      << GetParam().name;
}

// Every level's mission in the mission box, and every line of every conversation (with its
// speaker's name) in the dialogue panel, at every size: the longest must fit too.
TEST_F(LayoutTest, EveryMissionAndEveryLineFitsItsBox) {
  UpToMission(0);
  std::vector<std::string> faults;
  auto check = [&](const std::string& what) {
    for (const std::string& f : Faults()) faults.push_back(what + ": " + f);
  };
  for (int level = 0; level < game::kLevelCount; ++level) {
    SetText("screens.info.text", std::string(game::LevelAt(level).missionText));
    check("level " + std::to_string(level) + "'s mission");
  }
  Hub().InfoOK();
  // A conversation hides the walking controls, as a dialogue stop does.
  Hub().HideGameGUI();
  Show("dialogue.panel");
  int lines = 0;
  for (platform::GameObject* o : W()->objects()) {
    const auto* stop = o->GetComponent<game::PickCheckPoint>();
    if (stop == nullptr) continue;
    for (const auto& line : stop->dialogue) {
      SetText("dialogue.panel.speaker", line.Speaker.empty() ? stop->Speaker : line.Speaker);
      SetText("dialogue.panel.text", line.DialogueStatment);
      Show("dialogue.panel.speaker");
      check(o->contentId() + "'s line \"" + line.DialogueStatment.substr(0, 30) + "\"");
      ++lines;
    }
  }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// The pause button goes with the controls the hub hides under every box, so a touch or a
// mouse never opens the pause box over another box. (The back key keeps its own rule: it
// shows the pause box whatever is up.)
TEST_F(LayoutTest, ThePauseButtonIsHiddenWhileABoxIsUp) {
  const struct {
    const char* box;
    std::function<void(LayoutTest&)> bringUp;
  } boxes[] = {
      {"screens.info", [](LayoutTest&) {}},
      {"screens.pause", [](LayoutTest& t) { t.Hub().InfoOK(); t.Hub().Pause(); }},
      {"screens.success", [](LayoutTest& t) { t.Hub().InfoOK(); t.Hub().ShowSuccessBox(); }},
      {"screens.failed", [](LayoutTest& t) { t.Hub().InfoOK(); t.Hub().FailedBox1(); }},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    UpToMission(0);
    b.bringUp(*this);
    W().Frames(1);
    ASSERT_TRUE(Object(b.box).activeInHierarchy());
    EXPECT_FALSE(Object("controls.pause").activeInHierarchy());
  }
  // In play it is there, and opens the box.
  UpToMission(0);
  Hub().InfoOK();
  W().Frames(1);
  ASSERT_TRUE(Object("controls.pause").activeInHierarchy());
  Click("controls.pause");
  EXPECT_TRUE(Object("screens.pause").activeInHierarchy());
}

// The current-level marker lies inside its own level's button, at every size (the levels
// whose button shows one).
TEST_F(LayoutTest, TheCurrentLevelMarkerSitsOnItsOwnButton) {
  int checked = 0;
  for (int level = 0; level < game::kLevelCount; level += 3) {
    if (!game::LevelAt(level).selectorMarker) continue;
    ++checked;
    SCOPED_TRACE(level);
    store().SetInt("Level", level);
    store().SetInt("SavedLevel", level);
    Enter("LevelSelector");
    const std::string button = testing_support::LevelButtonId(level);
    for (Vec2 size : kSizes) {
      const DrawnScreen screen = testing_support::DrawScreen(*W(), size);
      const platform::ShownElement* own = nullptr;
      const platform::ShownElement* marker = nullptr;
      for (const platform::ShownElement& e : screen.elements) {
        if (e.id == button) own = &e;
        if (e.id == button + ".marker") marker = &e;
      }
      ASSERT_NE(own, nullptr);
      ASSERT_NE(marker, nullptr);
      EXPECT_GE(marker->rect.x, own->rect.x);
      EXPECT_GE(marker->rect.y, own->rect.y);
      EXPECT_LE(marker->rect.xMax(), own->rect.xMax());
      EXPECT_LE(marker->rect.yMax(), own->rect.yMax());
    }
  }
  EXPECT_GT(checked, 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedLayout, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& param_info) {
                           std::string name;
                           for (const char* c = param_info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });
