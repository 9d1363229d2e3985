// The main menu's reset asks first: the shipped menu driven by pointer taps on the screen
// (pressed and released over a button, routed as the window routes the mouse), so a
// prompt that is covered, off screen or not taking clicks fails here as it would for a
// player.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/InputFeed.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Ui.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Input;
using platform::Vec2;
using testing_support::CaseName;

constexpr Vec2 kScreen{1280, 720};
constexpr int kLevels = 35;

class ResetPrompt : public testing_support::ShippedScenes {
 protected:
  // A finger down and up on the middle of the element `id` as laid out now, then the frame
  // that runs the click.
  void Tap(const std::string& id) {
    const Vec2 at = Part<platform::RectTransform>(id).ScreenRect(kScreen).center();
    router_.Down(1, at, *world_, kScreen);
    router_.Up(1, at, *world_, kScreen);
    feed_.BeforeFrame();
    world_.Frames(1);
  }
  void StoreProgress() {
    store().SetInt("SavedLevel", 12);
    store().SetInt("Level", 7);
    store().SetInt("TotalMoney", 500);
  }
  bool PromptShown() { return Active("MainMenu.resetPrompt"); }
  int OpenLevels() {
    int open = 0;
    for (int level = 0; level < kLevels; ++level) open += LevelButton(level).interactable ? 1 : 0;
    return open;
  }

  platform::InputFeed feed_;
  platform::PointerRouter router_{feed_};
};

struct AnswerCase {
  const char* name;
  const char* button;
  bool erased;
};

class ResetAnswer : public ResetPrompt, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResetAnswer, ErasesOnlyOnYes) {
  const AnswerCase& c = GetParam();
  StoreProgress();
  EnterMenu();
  Tap("MainMenu.main.reset");
  ASSERT_TRUE(PromptShown());
  EXPECT_EQ(Part<platform::Text>("MainMenu.resetPrompt.panel.question").text, "Erase all progress?");
  EXPECT_EQ(store().GetInt("SavedLevel"), 12) << "asking erases nothing";
  EXPECT_FALSE(MainCanvasInteractable());
  Tap("MainMenu.main.play");  // under the prompt's shade: not reached
  EXPECT_FALSE(Active("MainMenu.loadingPanel"));

  Tap(c.button);
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(MainCanvasInteractable());
  EXPECT_EQ(OneShots("menuClick", 0.1f), 2);  // the reset button and the answer
  EXPECT_EQ(store().GetInt("SavedLevel"), c.erased ? 0 : 12);
  EXPECT_EQ(store().GetInt("Level"), c.erased ? 0 : 7);
  EXPECT_EQ(store().GetInt("TotalMoney"), c.erased ? 0 : 500);
  EXPECT_EQ(store().HasKey("SavedLevel"), !c.erased);
  Enter("LevelSelector");
  EXPECT_EQ(OpenLevels(), c.erased ? 1 : 13);
}

const AnswerCase kAnswers[] = {
    {"No", "MainMenu.resetPrompt.panel.no", false},
    {"Yes", "MainMenu.resetPrompt.panel.yes", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ResetAnswer, ::testing::ValuesIn(kAnswers), CaseName{});

TEST_F(ResetPrompt, TheBackKeyAnswersNoAndTheSamePressOpensNothingElse) {
  StoreProgress();
  EnterMenu();
  Tap("MainMenu.main.reset");
  ASSERT_TRUE(PromptShown());
  Input::PressKey("Escape");
  world_.Frames(10);  // held: closes the prompt once, and the exit prompt stays shut
  EXPECT_FALSE(PromptShown());
  EXPECT_FALSE(Active("MainMenu.exit"));
  EXPECT_TRUE(MainCanvasInteractable());
  Input::ReleaseKey("Escape");
  world_.Frames(1);
  EXPECT_EQ(store().GetInt("SavedLevel"), 12);

  Input::PressKey("Escape");  // a new press: the exit prompt as always
  world_.Frames(1);
  Input::ReleaseKey("Escape");
  EXPECT_TRUE(Active("MainMenu.exit"));
}

}  // namespace
