// What the autopilot presses on a screen it is shown: the boxes of the level (mission,
// dialogue, success, failed), the level selector, and what it leaves alone (covered
// buttons, the buttons that leave or restart, the standing controls).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AutopilotTestScene.h"
#include "platform/ui/OnScreenControl.h"

namespace {

using autopilot::Autopilot;
using autopilot::Settings;
using autopilot_testing::PilotScene;
using platform::GameObject;
using testing_support::CaseName;

struct ScreenCase {
  const char* name;
  std::function<void(PilotScene&)> build;
  std::optional<int> level;          // Settings::level
  double seconds;
  std::map<std::string, int> clicks;  // presses expected by caption (others: none)
  bool done;
  int exitCode;                       // when done
  const char* summary;                // part of the summary
};

void MissionBox(PilotScene& s) {
  GameObject& box = s.Panel("info");
  s.Label(box, "Mission");
  s.Label(box, "Wake up the family");
  s.AddButton(box, "OK", {0, -150}, [&box] { box.SetActive(false); });
}

void SuccessBox(PilotScene& s) {
  GameObject& box = s.Panel("success");
  s.Label(box, "Level Complete");
  s.AddButton(box, "Next", {-200, -150}, [&box] { box.SetActive(false); });
  s.AddButton(box, "Replay", {0, -150});
  s.AddButton(box, "Home", {200, -150});
  s.AddButton(box, "+ Coins", {0, 0});
}

// Three lines, one press of the next-line control each; the panel closes after the last.
void DialoguePanel(PilotScene& s) {
  GameObject& panel = s.Panel("dialogue", {0, -200}, {900, 200});
  GameObject& line = s.Label(panel, "Good morning!");
  auto shown = std::make_shared<int>(0);
  const std::vector<std::string> lines = {"Good morning!", "Time to get up.", "Breakfast is ready."};
  s.AddButton(panel, "Next", {350, -50}, [&panel, &line, shown, lines] {
    if (++*shown < static_cast<int>(lines.size())) {
      line.GetComponent<platform::Text>()->text = lines[static_cast<size_t>(*shown)];
    } else {
      panel.SetActive(false);
    }
  });
}

// The OK button under a full-screen cover (a fade) cannot be pressed.
void CoveredMissionBox(PilotScene& s) {
  MissionBox(s);
  s.Panel("fade", {0, 0}, {1280, 720});
}

// Levels 1 to 5 shown, 1 to 3 open.
void Selector(PilotScene& s) {
  GameObject& grid = s.Panel("levels", {0, 0}, {1200, 600});
  for (int i = 0; i < 5; ++i) {
    platform::Button& b = s.AddButton(grid, std::to_string(i + 1), {-400.0f + 200.0f * static_cast<float>(i), 0});
    b.interactable = i < 3;
  }
}

void FailedBox(PilotScene& s) {
  GameObject& box = s.Panel("failed");
  s.Label(box, "Level Failed");
  s.AddButton(box, "Retry", {-200, -150}, [&box] { box.SetActive(false); });
  s.AddButton(box, "Home", {200, -150});
  s.AddButton(box, "Skip level", {0, -50});
}

void PauseBox(PilotScene& s) {
  GameObject& box = s.Panel("pause");
  s.Label(box, "Paused");
  s.AddButton(box, "Resume", {0, 50}, [&box] { box.SetActive(false); });
  s.AddButton(box, "Restart", {0, -50});
  s.AddButton(box, "Home", {0, -150});
}

// The menu: play, and the buttons that lead elsewhere.
void Menu(PilotScene& s) {
  GameObject& menu = s.Panel("menu", {0, 0}, {1280, 720});
  s.AddButton(menu, "Play", {0, 100}, [&menu] { menu.SetActive(false); });
  s.AddButton(menu, "Reset", {0, 0});
  s.AddButton(menu, "Rate Us", {0, -100});
  s.AddButton(menu, "Exit", {0, -200});
}

const ScreenCase kCases[] = {
    {"MissionBoxConfirmed", MissionBox, std::nullopt, 3, {{"OK", 1}}, false, 0, "waiting for"},
    {"CoveredButtonLeftAlone", CoveredMissionBox, std::nullopt, 3, {}, false, 0, "waiting for"},
    {"SuccessBoxNextWhenPlayingOn", SuccessBox, std::nullopt, 3, {{"Next", 1}}, false, 0, "waiting for"},
    {"SuccessBoxEndsTheAskedLevel", SuccessBox, 3, 3, {}, true, 0, "reached the success box of level 3"},
    {"DialogueLinesAdvanced", DialoguePanel, std::nullopt, 5, {{"Next", 3}}, false, 0, "waiting for"},
    {"SelectorPicksTheHighestOpenLevel", Selector, std::nullopt, 0.5, {{"3", 1}}, false, 0, "waiting for"},
    {"SelectorPicksTheAskedLevelWhenOpen", Selector, 1, 0.5, {{"2", 1}}, false, 0, "waiting for"},
    {"FailedBoxRetriedOnce", FailedBox, std::nullopt, 3, {{"Retry", 1}}, false, 0, "waiting for"},
    {"PauseBoxResumed", PauseBox, std::nullopt, 3, {{"Resume", 1}}, false, 0, "waiting for"},
    {"MenuPlayOnly", Menu, std::nullopt, 3, {{"Play", 1}}, false, 0, "waiting for"},
};

class AutopilotScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AutopilotScreenTest, PressesWhatMovesTheGameOn) {
  const ScreenCase& c = GetParam();
  PilotScene scene;
  c.build(scene);
  Settings settings;
  settings.level = c.level;
  Autopilot pilot(settings);
  scene.Run(pilot, c.seconds);
  EXPECT_EQ(scene.clicks, c.clicks);
  EXPECT_EQ(pilot.Done(), c.done);
  if (c.done) {
    EXPECT_EQ(pilot.ExitCode(), c.exitCode);
  } else {
    EXPECT_NE(pilot.ExitCode(), 0);
  }
  EXPECT_NE(pilot.Summary().find(c.summary), std::string::npos) << pilot.Summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotScreenTest, ::testing::ValuesIn(kCases), CaseName{});

TEST(AutopilotScreenTest, TheSameButtonIsNotTappedAgainWithinASecond) {
  PilotScene scene;
  GameObject& box = scene.Panel("info");
  scene.AddButton(box, "OK", {0, 0});  // stays shown: the press does nothing
  Autopilot pilot(Settings{});
  scene.Run(pilot, 2.5);
  EXPECT_EQ(scene.clicks["OK"], 3);  // at 0, about 1 and about 2 seconds
}

TEST(AutopilotScreenTest, GivesUpWhenTheLevelFailsMoreThanItRetries) {
  PilotScene scene;
  GameObject& box = scene.Panel("failed");
  scene.Label(box, "Level Failed");
  scene.AddButton(box, "Retry", {0, -150});
  Settings settings;
  settings.level = 7;
  settings.retries = 0;
  Autopilot pilot(settings);
  scene.Run(pilot, 1);
  EXPECT_TRUE(pilot.Done());
  EXPECT_EQ(pilot.ExitCode(), 1);
  EXPECT_NE(pilot.Summary().find("level 7 failed"), std::string::npos) << pilot.Summary();
  EXPECT_EQ(scene.clicks["Retry"], 0);
}

// In play, a labelled button that is none of the standing controls is the action a step
// offers; the standing controls (known by their role, whatever their caption) and
// picture-only buttons are left alone.
TEST(AutopilotScreenTest, PressesTheOfferedActionButNotTheStandingControls) {
  using platform::ControlRole;
  PilotScene scene("MainScene");
  GameObject& controls = scene.Panel("controls", {0, 0}, {1280, 720});
  controls.GetComponent<platform::Image>()->raycastTarget = false;
  auto control = [](platform::Button& b, ControlRole role, const char* input = "") {
    auto* c = b.gameObject().AddComponent<platform::OnScreenControl>();
    c->role = role;
    c->input = input;
  };
  control(scene.AddButton(controls, "Jump", {500, -250}), ControlRole::InputButton, "Jump");
  control(scene.AddButton(controls, "Hop", {350, -250}), ControlRole::InputButton, "Sprint");
  control(scene.AddButton(controls, "Siren", {200, -250}), ControlRole::Siren);
  control(scene.AddButton(controls, "Leave the car", {50, -250}), ControlRole::GetOut);
  control(scene.AddButton(controls, "", {550, 300}), ControlRole::Pause);  // the pause picture
  platform::Button& wash = scene.AddButton(controls, "Wash hands", {0, -150});
  wash.gameObject().SetActive(false);
  Settings settings;
  settings.emptyLevelWait = 100;
  Autopilot pilot(settings);
  scene.Run(pilot, 1);
  EXPECT_TRUE(scene.clicks.empty());
  wash.gameObject().SetActive(true);
  scene.Run(pilot, 0.5);
  EXPECT_EQ(scene.clicks, (std::map<std::string, int>{{"Wash hands", 1}}));
}

}  // namespace
