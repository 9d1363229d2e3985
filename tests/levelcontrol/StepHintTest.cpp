// First-time hints on a small gameplay scene with the real steps: a route checkpoint's
// marker (walking, driving), its action button (an action, getting into the car) and a
// dialogue stop's conversation. Each kind is taught once: shown the first time, not for a
// second step of its kind in the same run, nor after the settings are read again from their
// folder (a restart); the settings file keeps its format, so a file from before the hints
// loads with every hint still to teach, and a damaged one is handled as before. The box
// goes after its time or with its step, waits for the controls, hides under a box and never
// takes the pointer.
#include "levelcontrol/StepHint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/DirectionCheckpoint.h"
#include "missions/PickCheckPoint.h"
#include "platform/core/FileSystem.h"
#include "platform/media/Animation.h"
#include "platform/media/Particles.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vec3;
using testing_support::CaseName;

constexpr double kStep = 1.0 / 50.0;  // one physics step a frame
constexpr platform::Vec2 kScreen{1280, 720};
const Vec3 kStepAt{-300.0f, 1.0f, 300.0f};
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

// One folder per process and test: several builds may run these tests at once.
std::string FreshFolder(const std::string& name) {
  const std::string folder = ::testing::TempDir() + "step-hint-" + std::to_string(::getpid()) + "-" + name;
  std::filesystem::remove_all(folder);
  return folder;
}

// Public, so the table's cases can drive it.
class HintFixture : public ::testing::Test {
 public:
  HintFixture() : folder_(FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    OpenSettings();
    scene = testing_support::BuildGameplayScene(w, {.storedLevel = 0});
    for (const auto& model : scene.playerActive->PlayerModels) {
      model->AddComponent<platform::Animator>()->states = {"idle", "talk", "eat"};
    }
    // The box as the play screen has it, on its own canvas over the game.
    GameObject& canvas = w.Make("HintCanvas");
    canvas.SetActive(false);
    canvas.AddComponent<platform::Canvas>()->sortingOrder = 5;
    GameObject& box = w.Make("HintBox", &canvas);
    auto* rect = box.AddComponent<platform::RectTransform>();
    rect->sizeDelta = {740, 60};
    box.AddComponent<platform::Image>()->raycastTarget = false;
    GameObject& textObject = w.Make("HintText", &box);
    textObject.AddComponent<platform::RectTransform>();
    hint = canvas.AddComponent<StepHint>();
    hint->HintBox = &box;
    hint->HintText = textObject.AddComponent<platform::Text>();
    canvas.SetActive(true);
    w.Frames(1, kStep);  // the hub's start-up
    hub().CarCanvas->gameObject().SetActive(false);
    hub().ShowCanvas();  // on foot with the controls, as after the mission box
  }
  ~HintFixture() override {
    platform::SettingsStore::SetCurrent(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // The settings read again from their folder, as a new run of the game does.
  void OpenSettings() {
    platform::SettingsStore::SetCurrent(nullptr);
    store_ = std::make_unique<platform::SettingsStore>(folder_, files_);
    platform::SettingsStore::SetCurrent(store_.get());
  }
  platform::SettingsStore& store() { return *store_; }
  GameManager& hub() { return *scene.hub; }

  bool BoxShown() { return hint->HintBox->activeInHierarchy(); }
  const std::string& BoxText() { return hint->HintText->text; }

  // A step object away from everything with its trigger volume and three marker children,
  // inactive (as a step that waits for the one before it).
  GameObject& StepObject() {
    GameObject& object = w.Make("Step" + std::to_string(++steps_));
    object.SetActive(false);
    object.SetPosition(kStepAt);
    auto* volume = object.AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {4.0f, 4.0f, 4.0f};
    object.AddComponent<platform::ParticleEffect>();
    for (int m = 0; m < 3; ++m) w.Make("Marker" + std::to_string(m), &object);
    return object;
  }
  DirectionCheckpoint& Checkpoint() {
    GameObject& object = StepObject();
    auto* c = object.AddComponent<DirectionCheckpoint>();
    c->GM = scene.hub;
    c->NextParticle = &w.Make("After" + std::to_string(steps_));
    c->NextParticle->SetActive(false);
    c->mainModel = scene.playerActive->PlayerModels[1].Get();
    return *c;
  }
  DirectionCheckpoint& ActionCheckpoint(bool enterCar) {
    DirectionCheckpoint& c = Checkpoint();
    c.ActionAnim = {"eat"};
    c.ActionButton = hub().CarIn;  // any button of the play screen will do
    c.EnterCar = enterCar;
    return c;
  }
  PickCheckPoint& DialogueStop() {
    GameObject& object = StepObject();
    GameObject& ui = *hub().SuccessBox->gameObject().parent();
    GameObject& panel = w.Make("DialoguePanel" + std::to_string(steps_), &ui);
    panel.AddComponent<platform::RectTransform>();
    auto* image = panel.AddComponent<platform::Image>();
    GameObject& text = w.Make("DialogueText", &panel);
    text.AddComponent<platform::Text>();
    panel.SetActive(false);
    auto* c = object.AddComponent<PickCheckPoint>();
    c->GameManage = scene.hub;
    c->dialogue = {{"First line", ""}, {"Second line", ""}};
    c->DialoguePanel = image;
    c->DialogueText = &text;
    c->NectCheckPoint = &w.Make("After" + std::to_string(steps_));
    c->NectCheckPoint->SetActive(false);
    return *c;
  }

  // The player (or the car) walks (drives) into the step's volume.
  void Enter(GameObject& who) {
    who.SetPosition(kStepAt);
    w.Frames(1, kStep);
  }
  void Leave(GameObject& who) {
    who.SetPosition(kFarAway);
    w.Frames(1, kStep);
  }
  void Drive() {
    hub().HideGameGUI();
    scene.player->SetActive(false);
    scene.car->SetActive(true);
    hub().CarCanvas->gameObject().SetActive(true);
  }

  std::string folder_;
  platform::PosixFileSystem files_;
  std::unique_ptr<platform::SettingsStore> store_;
  testing_support::TestWorld w;
  testing_support::GameplayScene scene;
  StepHint* hint = nullptr;
  int steps_ = 0;
};

// --- Each kind, taught once ------------------------------------------------------------------

struct KindCase {
  const char* name;
  HintKind kind;
  const char* key;
  const char* text;
  // Brings one new step of the kind to the point where its hint is due.
  std::function<void(HintFixture&)> meet;
  // Finishes that step's part (so the next one starts clean).
  std::function<void(HintFixture&)> finish;
};

class HintKinds : public HintFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(HintKinds, ShownTheFirstTimeOnlyEvenAfterTheSettingsAreReadAgain) {
  const KindCase& c = GetParam();
  // First show.
  c.meet(*this);
  EXPECT_EQ(hint->Showing(), c.kind);
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(BoxText(), c.text);
  EXPECT_EQ(store().GetInt(c.key), 1);
  for (HintKind other : {HintKind::Walk, HintKind::Drive, HintKind::Action, HintKind::GetIn, HintKind::Talk}) {
    if (other != c.kind) {
      EXPECT_FALSE(StepHint::Taught(other)) << StepHint::KeyOf(other);
    }
  }
  c.finish(*this);
  w.Seconds(static_cast<double>(hint->ShowSeconds), kStep);
  EXPECT_FALSE(BoxShown());

  // Second show, same run: another step of the same kind.
  c.meet(*this);
  EXPECT_FALSE(hint->Showing().has_value());
  EXPECT_FALSE(BoxShown());
  EXPECT_EQ(BoxText(), "");
  c.finish(*this);

  // After the settings are read again from their folder.
  OpenSettings();
  EXPECT_EQ(store().GetInt(c.key), 1);
  EXPECT_EQ(store().GetInt(kLevelKey), 0);
  c.meet(*this);
  EXPECT_FALSE(hint->Showing().has_value());
  EXPECT_FALSE(BoxShown());
}

const KindCase kKinds[] = {
    {"Walk", HintKind::Walk, "HintWalk", "Walk into the glowing ring",
     [](HintFixture& f) {
       f.Checkpoint().gameObject().SetActive(true);
       f.w.Frames(1, kStep);
     },
     [](HintFixture& f) {
       f.Enter(*f.scene.player);
       f.Leave(*f.scene.player);
     }},
    {"Drive", HintKind::Drive, "HintDrive", "Drive through the glowing ring",
     [](HintFixture& f) {
       f.Drive();
       DirectionCheckpoint& c = f.Checkpoint();
       c.Justtrigger = true;
       c.gameObject().SetActive(true);
       f.w.Frames(1, kStep);
     },
     [](HintFixture& f) {
       f.Enter(*f.scene.car);
       f.Leave(*f.scene.car);
     }},
    {"Action", HintKind::Action, "HintAction", "Press the action button",
     [](HintFixture& f) {
       f.ActionCheckpoint(false).gameObject().SetActive(true);
       f.Enter(*f.scene.player);
     },
     [](HintFixture& f) {
       f.hub().CarIn->Click();
       f.w.Frames(1, kStep);
       EXPECT_FALSE(f.BoxShown()) << "the press does the step";
       f.Leave(*f.scene.player);
       f.hub().ShowCanvas();
     }},
    {"GetIn", HintKind::GetIn, "HintGetIn", "Press the action button to get into the car",
     [](HintFixture& f) {
       f.ActionCheckpoint(true).gameObject().SetActive(true);
       f.Enter(*f.scene.player);
     },
     [](HintFixture& f) { f.Leave(*f.scene.player); }},
    {"Talk", HintKind::Talk, "HintTalk", "Tap Next to hear the next line",
     [](HintFixture& f) {
       f.DialogueStop().gameObject().SetActive(true);
       f.Enter(*f.scene.player);
     },
     [](HintFixture& f) {
       f.hub().DialogueCheck();
       EXPECT_FALSE(f.BoxShown()) << "the next line is what was asked";
       f.hub().DialogueCheck();
       f.Leave(*f.scene.player);
     }},
};
INSTANTIATE_TEST_SUITE_P(Cases, HintKinds, ::testing::ValuesIn(kKinds), CaseName{});

// --- When the box is up ------------------------------------------------------------------------

TEST_F(HintFixture, AMarkerWaitsForTheControlsAndItsHintGoesAfterItsTime) {
  hub().HideCanvas();  // the mission box is still up, say
  Checkpoint().gameObject().SetActive(true);
  w.Seconds(2.0, kStep);
  EXPECT_FALSE(BoxShown()) << "nothing to do before the player has the controls";
  EXPECT_FALSE(StepHint::Taught(HintKind::Walk));
  hub().ShowCanvas();
  w.Frames(1, kStep);
  ASSERT_TRUE(BoxShown());
  const double shown = platform::Time::time();
  while (platform::Time::time() - shown < static_cast<double>(hint->ShowSeconds) - 1.5 * kStep) {
    w.Frames(1, kStep);
    ASSERT_TRUE(BoxShown()) << platform::Time::time() - shown;
  }
  w.Frames(2, kStep);
  EXPECT_FALSE(BoxShown()) << "gone by itself after " << hint->ShowSeconds << " s";
  EXPECT_EQ(BoxText(), "");
}

TEST_F(HintFixture, TheBoxHidesUnderThePauseBoxAndItsTimeStandsStill) {
  Checkpoint().gameObject().SetActive(true);
  w.Frames(1, kStep);
  ASSERT_TRUE(BoxShown());
  hub().Pause();
  w.Frames(600, kStep);  // game time stands still while the frames run
  EXPECT_FALSE(BoxShown()) << "under the pause box";
  EXPECT_EQ(hint->Showing(), HintKind::Walk);
  hub().Resume();
  w.Frames(1, kStep);
  EXPECT_TRUE(BoxShown()) << "back with the game";
}

TEST_F(HintFixture, TheBoxNeverTakesThePointer) {
  GameObject& screen = w.Make("ControlsUnder");
  screen.AddComponent<platform::Canvas>()->sortingOrder = 2;
  GameObject& under = w.Make("ButtonUnder", &screen);
  under.AddComponent<platform::RectTransform>()->sizeDelta = {200, 200};
  under.AddComponent<platform::Image>();
  under.AddComponent<platform::Button>();
  Checkpoint().gameObject().SetActive(true);
  w.Frames(1, kStep);
  ASSERT_TRUE(BoxShown());
  const platform::Vec2 centre = hint->HintBox->GetComponent<platform::RectTransform>()->ScreenRect(kScreen).center();
  platform::GameObject* hit = platform::UiHitTest(*w, centre, kScreen);
  EXPECT_EQ(hit, &under) << (hit ? hit->name() : "nothing") << " at " << centre.x << "," << centre.y;
  hint->HintBox->SetActive(false);
  hit = platform::UiHitTest(*w, centre, kScreen);
  EXPECT_EQ(hit, &under) << (hit ? hit->name() : "nothing") << " without the hint";
}

// --- The settings file ----------------------------------------------------------------------

struct FileCase {
  const char* name;
  const char* liveFile;  // what settings.dat holds before the game starts
  int level;             // "Level" read from it
  int totalMoney;
  bool setAside;  // the file is damaged and moved aside
};

class HintSettingsFile : public HintFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(HintSettingsFile, KeepsItsFormatAndEveryHintIsToTeachFromAnOldOrDamagedFile) {
  const FileCase& c = GetParam();
  platform::SettingsStore::SetCurrent(nullptr);
  store_.reset();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ + "/settings.dat", std::ios::binary) << c.liveFile;
  OpenSettings();
  EXPECT_EQ(store().GetInt(kLevelKey), c.level);
  EXPECT_EQ(store().GetInt(kTotalMoneyKey), c.totalMoney);
  EXPECT_EQ(std::filesystem::exists(folder_ + "/settings.dat.damaged-1"), c.setAside);
  for (HintKind kind : {HintKind::Walk, HintKind::Drive, HintKind::Action, HintKind::GetIn, HintKind::Talk}) {
    EXPECT_FALSE(StepHint::Taught(kind)) << StepHint::KeyOf(kind);
  }
  Checkpoint().gameObject().SetActive(true);
  w.Frames(1, kStep);
  EXPECT_TRUE(BoxShown());
  // What the game saved reads back whole, the progress beside the taught hint.
  OpenSettings();
  EXPECT_EQ(store().GetInt(kLevelKey), c.level);
  EXPECT_EQ(store().GetInt(kTotalMoneyKey), c.totalMoney);
  EXPECT_EQ(store().GetInt("HintWalk"), 1);
}

const FileCase kFiles[] = {
    {"WrittenBeforeTheHints",
     "BadgeAndHomeSettings 1\ngeneration 7\nLevel 3\nSavedLevel 5\nTotalMoney 400\nchecksum 9ebabb5e\n", 3, 400, false},
    {"Damaged", "BadgeAndHomeSettings 1\ngeneration 7\nLevel 3\nSavedLev", 0, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, HintSettingsFile, ::testing::ValuesIn(kFiles), CaseName{});

}  // namespace
}  // namespace game
