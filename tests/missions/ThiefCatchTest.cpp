// The catch game: the names the content binds to; a thief's entries each adding one more
// handler to the catch button (so a doubled entry arrests him twice on one press), his
// leaving taking the button away, the arrest itself and the success sequence after it;
// family members caught at once, counted to the third, never twice; the count back at 0
// when the gameplay scene starts again while the success banner's picture number goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/SuccessBanner.h"
#include "characters/AwayFromPlayer.h"
#include "characters/RunFromPlayer.h"
#include "levelcontrol/GameManager.h"
#include "missions/ThiefCatch.h"
#include "platform/media/Animation.h"
#include "platform/packages/Minimap.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/ShippedScenes.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::NamesCase;
using testing_support::TestWorld;

TEST(ThiefCatchNames, FieldsInOrderAndOperationsAsSpelled) {
  testing_support::ExpectRegisteredNames(NamesCase{"ThiefCatch",
                                                   &ThiefCatch::StaticType,
                                                   {{"GameManage", "null"},
                                                    {"NextParticle", "null"},
                                                    {"PosAfterCatch", "[]"},
                                                    {"CatchButton", "null"},
                                                    {"ThiefPlayer", "null"}},
                                                   testing_support::NoArgumentOps(
                                                       {"f_CatchTheif", "f_CatchFamily", "ChangePosition"})});
}

// The component of kind T on `o`, which the fixture gave it.
template <class T>
T& On(const GameObject& o) {
  T* c = o.GetComponent<T>();
  if (c == nullptr) throw std::logic_error("no such component on " + o.name());
  return *c;
}

constexpr Vec3 kVolumeAt{300, 0, 300};
constexpr Vec3 kAway{340, 0, 300};

// The hub's scene with a catch volume far from everything, its catch button (hidden) and
// runaways standing away from it.
class CatchGame : public ::testing::Test {
 protected:
  CatchGame() {
    ThiefCatch::familymembers = 0;
    scene = BuildGameplayScene(w);
    GameObject& volume = w.Make("CatchVolume");
    volume.SetPosition(kVolumeAt);
    auto* box = volume.AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {3, 2, 3};
    box->center = {0, 1, 0};
    volume.AddComponent<platform::Rigidbody>()->isKinematic = true;
    catcher = volume.AddComponent<ThiefCatch>();
    catcher->GameManage = scene.hub;
    GameObject& buttonObject = w.Make("CatchButton");
    button = buttonObject.AddComponent<platform::Button>();
    buttonObject.SetActive(false);
    catcher->CatchButton = button;
    w.Frames(1);  // the hub's start-up
  }

  // A runaway with its box, marker and two children; a thief also has a rigid body and
  // flees, a family member steps toward (no target: both stand) and may carry a
  // character-controller body too.
  GameObject& Runaway(const std::string& tag, int n = 0, bool withController = false) {
    GameObject& o = w.Make(tag + std::to_string(n));
    o.SetTag(tag);
    o.SetPosition(kAway + Vec3{0, 0, 4.0f * static_cast<float>(n)});
    auto* box = o.AddComponent<platform::BoxCollider>();
    box->size = {0.6f, 1.8f, 0.4f};
    box->center = {0, 0.9f, 0};
    o.AddComponent<platform::MapMarker>();
    GameObject& free = w.Make("Free", &o);
    free.AddComponent<platform::Animator>()->states = {"idle", "run", "walk"};
    GameObject& other = w.Make("Other", &o);
    if (tag == "Theif") {
      auto* body = o.AddComponent<platform::Rigidbody>();
      body->useGravity = false;
      o.AddComponent<AwayFromPlayer>()->b_Animator = true;
      other.SetActive(false);
    } else {
      if (withController) o.AddComponent<platform::CharacterController>()->center = {0, 1, 0};
      o.AddComponent<RunFromPlayer>();
    }
    w.Frames(1);
    return o;
  }

  void In(GameObject& o) {
    o.SetPosition(kVolumeAt);
    w.Frames(2);
  }
  void Out(GameObject& o) {
    o.SetPosition(kAway);
    w.Frames(2);
  }
  bool ButtonShown() const { return button->gameObject().activeSelf(); }

  TestWorld w;
  GameplayScene scene;
  ThiefCatch* catcher = nullptr;
  platform::Button* button = nullptr;
};

// --- The thief -------------------------------------------------------------------------

struct ThiefCase {
  std::string name;
  int entries;         // times he walks in before the press (leaving in between)
  bool outAtThePress;  // he has left again when she presses
  int arrests;         // runs of the arrest on the press
};

const ThiefCase kThiefCases[] = {
    {"OneEntryOneArrest", 1, false, 1},
    {"TwoEntriesArrestTwice", 2, false, 2},
    {"ThreeEntriesArrestThreeTimes", 3, false, 3},
    {"GoneAgainNoButtonToPress", 2, true, 0},
};

class ThiefArrest : public CatchGame, public ::testing::WithParamInterface<ThiefCase> {};

TEST_P(ThiefArrest, EachEntryAddsAHandler) {
  const ThiefCase& c = GetParam();
  GameObject& thief = Runaway("Theif");
  for (int i = 0; i < c.entries; ++i) {
    if (i > 0) Out(thief);
    In(thief);
    EXPECT_TRUE(ButtonShown());
  }
  EXPECT_EQ(button->listenerCount(), static_cast<size_t>(c.entries));
  EXPECT_EQ(catcher->ThiefPlayer.Get(), &thief);
  if (c.outAtThePress) {
    Out(thief);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(button->listenerCount(), static_cast<size_t>(c.entries));
  }

  const size_t routines = w->RoutineCount();
  button->Click();
  // Each run of the arrest starts its own dip to black.
  EXPECT_EQ(w->RoutineCount() - routines, static_cast<size_t>(c.arrests));
  const bool arrested = c.arrests > 0;
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(On<AwayFromPlayer>(thief).enabled(), !arrested);
  EXPECT_EQ(On<platform::BoxCollider>(thief).enabled(), !arrested);
  EXPECT_EQ(On<platform::Rigidbody>(thief).freezeAll, arrested);
  EXPECT_EQ(On<platform::MapMarker>(thief).Shown(), !arrested);
  EXPECT_EQ(thief.GetChild(0)->activeSelf(), !arrested);
  EXPECT_EQ(thief.GetChild(1)->activeSelf(), arrested);

  // The success sequence half a second after the press: the success camera first.
  w.Seconds(0.45);
  EXPECT_FALSE(scene.successCamera->activeSelf());
  w.Seconds(0.1);
  EXPECT_EQ(scene.successCamera->activeSelf(), arrested);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThiefArrest, ::testing::ValuesIn(kThiefCases), CaseName{});

TEST_F(CatchGame, TheArrestedThiefLeavesNoButtonBehind) {
  GameObject& thief = Runaway("Theif");
  In(thief);
  button->Click();
  // His box is off: nothing of his is in the volume any more, and no exit came.
  w.Frames(3);
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(button->listenerCount(), 1u);
}

TEST_F(CatchGame, ChangePositionPlacesBothAndActivatesTheNextStep) {
  GameObject& thief = Runaway("Theif");
  GameObject& cell = w.Make("Cell");
  cell.SetPosition({10, 0, 20});
  cell.SetEulerAngles({0, 90, 0});
  GameObject& back = w.Make("Back");
  back.SetPosition({-5, 0, 7});
  GameObject& next = w.Make("Next");
  next.SetActive(false);
  catcher->PosAfterCatch = {&cell, &back};
  catcher->NextParticle = &next;
  In(thief);
  catcher->ChangePosition();
  EXPECT_EQ(thief.position(), cell.position());
  EXPECT_NEAR(thief.forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(catcher->gameObject().position(), back.position());
  EXPECT_TRUE(next.activeSelf());
}

// --- The family ------------------------------------------------------------------------

struct FamilyCase {
  std::string name;
  int members;  // caught one after the other
  int count;    // familymembers after them
  bool won;     // the success sequence started 1 s after the last
};

const FamilyCase kFamilyCases[] = {
    {"FirstCountsOne", 1, 1, false},
    {"SecondCountsTwo", 2, 2, false},
    {"ThirdWinsAndTheCountStays", 3, 2, true},
};

class FamilyCatch : public CatchGame, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyCatch, CaughtOnEntry) {
  const FamilyCase& c = GetParam();
  for (int n = 0; n < c.members; ++n) {
    GameObject& member = Runaway("Family", n);
    In(member);
    EXPECT_EQ(catcher->ThiefPlayer.Get(), &member);
    EXPECT_FALSE(On<RunFromPlayer>(member).enabled());
    EXPECT_FALSE(On<platform::BoxCollider>(member).enabled());
    const auto& animator = On<platform::Animator>(*member.GetChild(0));
    EXPECT_FALSE(animator.GetBool("run"));
    EXPECT_TRUE(animator.GetBool("walk"));
    EXPECT_FALSE(member.GetChild(1)->activeSelf());
    EXPECT_FALSE(On<platform::MapMarker>(member).Shown());
    EXPECT_FALSE(ButtonShown());
  }
  EXPECT_EQ(ThiefCatch::familymembers, c.count);
  w.Seconds(0.95);
  EXPECT_FALSE(scene.successCamera->activeSelf());
  w.Seconds(0.1);
  EXPECT_EQ(scene.successCamera->activeSelf(), c.won);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyCatch, ::testing::ValuesIn(kFamilyCases), CaseName{});

struct TwiceCase {
  std::string name;
  bool withController;  // the member also has a character-controller body in the volume
};

class FamilyCaughtOnce : public CatchGame, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(FamilyCaughtOnce, WalkingInAgainCatchesNobody) {
  GameObject& member = Runaway("Family", 0, GetParam().withController);
  In(member);
  EXPECT_EQ(ThiefCatch::familymembers, 1);
  Out(member);
  In(member);
  EXPECT_EQ(ThiefCatch::familymembers, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyCaughtOnce,
                         ::testing::Values(TwiceCase{"BoxOnly", false}, TwiceCase{"BoxAndBody", true}), CaseName{});

// --- Across a replay -------------------------------------------------------------------

class CatchAcrossReplay : public testing_support::ShippedScenes {
 protected:
  void ShowSuccess() {
    GameManager& hub = *GameManager::Instance;
    hub.LevelComplete();
    hub.ShowSuccessBox();
    world_.Seconds(2);
    ASSERT_TRUE(Active("screens.success"));
  }
};

TEST_F(CatchAcrossReplay, TheFamilyCountStartsAgainTheBannerGoesOn) {
  store().SetInt("Level", 14);
  SuccessBanner::BannerNo = 0;
  Enter("MainScene");
  ThiefCatch::familymembers = 2;  // two caught in this play
  ShowSuccess();
  EXPECT_EQ(SuccessBanner::BannerNo, 1);

  Click("screens.success.replay");
  WaitForScene("MainScene");
  EXPECT_EQ(ThiefCatch::familymembers, 0);
  EXPECT_EQ(SuccessBanner::BannerNo, 1);
  ShowSuccess();
  EXPECT_EQ(SuccessBanner::BannerNo, 2);

  ThiefCatch::familymembers = 1;
  Click("screens.success.replay");
  WaitForScene("MainScene");
  EXPECT_EQ(ThiefCatch::familymembers, 0);
  EXPECT_EQ(SuccessBanner::BannerNo, 2);
}

}  // namespace
}  // namespace game
