// The first-time hints in the shipped gameplay scene: level 0 teaches walking into the ring
// once the mission box is confirmed, then tapping Next at the first conversation; level 9
// teaches getting into the car and then driving. At every screen size the box stays clear of
// the shown buttons and never takes the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/StepHint.h"
#include "platform/core/FileSystem.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rect;
using platform::Vec2;

// 600 lies below the 720 reference height used for the banner strip and 1080 above it, so both
// sides of that scaling are tried.
constexpr Vec2 kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

// Declaration order matters in this fixture: store_ is built on files_, so files_ comes first, and
// w comes last so that the world is destroyed before the store.
class HintedLevel {
 public:
  explicit HintedLevel(int level) : store_("settings", files_) {
    platform::SettingsStore::SetCurrent(&store_);
    // The level is stored before the scene loads, so that the scene finds it from its first frame.
    store_.SetInt(kLevelKey, level);
    // The time scale is shared by the whole process, so a value left by an earlier test would
    // otherwise carry over.
    platform::Time::SetTimeScale(1);
    auto library = std::make_shared<platform::SceneLibrary>(*w, GAME_SOURCE_CONTENT_DIR);
    w->SetSceneLibrary(library);
    platform::StagedScene staged;
    const auto errors = library->LoadNow("MainScene", staged);
    for (const auto& error : errors) ADD_FAILURE() << error.Text();
    if (!errors.empty()) throw std::runtime_error("MainScene does not load");
    w->ReplaceScene(std::move(staged));
    w.Frames(1);
  }
  // The current store is a global pointer to a member, so it is cleared before that member goes.
  ~HintedLevel() { platform::SettingsStore::SetCurrent(nullptr); }
  HintedLevel(const HintedLevel&) = delete;
  HintedLevel& operator=(const HintedLevel&) = delete;

  GameObject& Object(const std::string& id) {
    GameObject* object = w->FindById(id);
    // A missing id ends the test with its name instead of a null dereference.
    if (object == nullptr) throw std::runtime_error("no object " + id);
    return *object;
  }
  bool Active(const std::string& id) { return Object(id).activeInHierarchy(); }
  void Click(const std::string& id) {
    platform::Input::Click(id);
    w.Frames(1);
  }
  // Plays on to the mission box and confirms it, as the player does.
  void ConfirmMission() {
    // Gives up after 1200 frames. The assertion below leaves only this helper, so callers check
    // the hint themselves.
    for (int i = 0; i < 20 * 60 && !Active("screens.info"); ++i) w.Frames(1);
    ASSERT_TRUE(Active("screens.info")) << "the opening shot never ends";
    Click("screens.info.ok");
  }
  // The player put down inside step `id`'s volume.
  void StepInto(const std::string& id) {
    // Sets the position directly, without walking, then runs 0.2 s for the volume to notice her.
    Object("player").SetPosition(Object(id).position());
    w.Seconds(0.2);
  }
  bool HintShown() { return Active("hint.box"); }
  std::string HintText() {
    const auto* text = Object("hint.box.text").GetComponent<platform::Text>();
    return text != nullptr ? text->text : "(no Text)";
  }
  // Runs until the hint box shows (at most `seconds`).
  bool WaitForHint(double seconds) {
    // The limit is counted in frames, 60 to the second: 3.0 gives 180. If the hint already shows,
    // no frame is run.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !HintShown(); ++i) w.Frames(1);
    return HintShown();
  }

  platform::NullFileSystem files_;
  platform::SettingsStore store_;
  testing_support::TestWorld w;
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 and one starting there are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST(StepHintsInLevels, LevelZeroTeachesTheRingThenNextAndEachOnlyOnce) {
  HintedLevel level(0);
  level.ConfirmMission();
  ASSERT_TRUE(level.HintShown());
  EXPECT_EQ(level.HintText(), "Walk into the glowing ring");

  level.StepInto("L0.livingRoom");
  EXPECT_FALSE(level.HintShown()) << "the step is done";
  level.w.Seconds(1.0);
  EXPECT_FALSE(level.HintShown()) << "the kitchen's ring is the same kind";
  level.StepInto("L0.kitchen");
  level.StepInto("L0.husbandTalk");
  ASSERT_TRUE(level.Active("dialogue.panel"));
  ASSERT_TRUE(level.HintShown());
  EXPECT_EQ(level.HintText(), "Tap Next to hear the next line");
  level.Click("dialogue.panel.next");
  EXPECT_FALSE(level.HintShown());
  EXPECT_EQ(level.store_.GetInt("HintWalk"), 1);
  EXPECT_EQ(level.store_.GetInt("HintTalk"), 1);
  EXPECT_EQ(level.store_.GetInt("HintDrive"), 0);
}

TEST(StepHintsInLevels, LevelNineTeachesGettingInThenDriving) {
  HintedLevel level(9);
  level.ConfirmMission();
  ASSERT_TRUE(level.HintShown());
  EXPECT_EQ(level.HintText(), "Walk into the glowing ring");
  level.StepInto("L9.getIn");
  ASSERT_TRUE(level.HintShown());
  EXPECT_EQ(level.HintText(), "Press the action button to get into the car");
  level.Click("controls.action");
  EXPECT_FALSE(level.HintShown()) << "pressed: the step is done";
  // The driving hint need not follow at once, so up to 180 frames are allowed.
  ASSERT_TRUE(level.WaitForHint(3.0)) << "the next ring is driven through";
  EXPECT_EQ(level.HintText(), "Drive through the glowing ring");
  EXPECT_TRUE(level.Active("car.dashboard"));
}

TEST(StepHintsInLevels, TheBoxIsClearOfTheShownButtonsAndNeverTakesThePointer) {
  HintedLevel level(0);
  level.ConfirmMission();
  ASSERT_TRUE(level.HintShown());
  const auto* box = level.Object("hint.box").GetComponent<platform::RectTransform>();
  for (Vec2 screen : kSizes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    const Rect hint = box->ScreenRect(screen);
    EXPECT_GE(hint.x, 0.0f);
    EXPECT_LE(hint.xMax(), screen.x);
    // The strip is 50 units high up to a screen height of 720 and grows in proportion above it:
    // the box must end by 550 at height 600, 670 at 720 and 1005 at 1080.
    EXPECT_LE(hint.yMax(), screen.y - 50.0f * std::max(1.0f, screen.y / 720.0f)) << "under the top banner's strip";
    int buttons = 0;
    for (GameObject* shown : platform::UiDrawList(*level.w)) {
      // The minimap is checked too, although it need not carry a Button.
      if (shown->GetComponent<platform::Button>() == nullptr && shown->contentId() != "hud.minimap") continue;
      const auto* rect = shown->GetComponent<platform::RectTransform>();
      ASSERT_NE(rect, nullptr) << shown->contentId();
      EXPECT_FALSE(Overlap(hint, rect->ScreenRect(screen))) << shown->contentId();
      ++buttons;
    }
    // Guards against a pass with hardly anything compared.
    EXPECT_GT(buttons, 3);
    // The corner points are moved in by one unit, so that they lie inside the box and not on its
    // border.
    const Vec2 points[] = {hint.center(), {hint.x + 1, hint.y + 1}, {hint.xMax() - 1, hint.yMax() - 1}};
    for (Vec2 p : points) {
      GameObject* with = platform::UiHitTest(*level.w, p, screen);
      // The same point is tested with the box hidden; an equal result means the box took nothing.
      // It is shown again afterwards, or the next point would be compared without it.
      level.Object("hint.box").SetActive(false);
      EXPECT_EQ(platform::UiHitTest(*level.w, p, screen), with) << "the box changes what a touch reaches";
      level.Object("hint.box").SetActive(true);
    }
  }
}

}  // namespace
}  // namespace game
