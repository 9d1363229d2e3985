// The repositioning volume, entered through the physics step: the dip to black at entry,
// the move, the caption text and the props at 1 s while the cover is full, the removal at
// 1.5 s, the caption's call that never comes, and a second entry while a move is under
// way. Frames are 1/50 s, one physics step each.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "levelcontrol/GameManager.h"
#include "missions/PositionChange.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::NamesCase;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
const Vec3 kVolumeAt{500.0f, 1.0f, 500.0f};
const Vec3 kNewPosAt{520.0f, 1.0f, 470.0f};
const Quat kNewPosFacing = Quat::Euler({0, 75.0f, 0});
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

class MoveFixture {
 protected:
  void Build() {
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = 16});
    w.Frames(1, kStep);
    hub().ShowCanvas();
    hub().FadeWalaText->gameObject().SetActive(false);
    hub().FadeWalaText->text = "";

    GameObject& object = w.Make("MoveVolume");
    object.SetPosition(kVolumeAt);
    auto* box = object.AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4.0f, 4.0f, 4.0f};
    GameObject& place = w.Make("NewPos");
    place.SetPosition(kNewPosAt);
    place.SetRotation(kNewPosFacing);
    onItem = &w.Make("OnItem");
    onItem->SetActive(false);
    offItem = &w.Make("OffItem");
    move = object.AddComponent<PositionChange>();
    move->NewPos = &place;
    move->Player = scene.player;
    move->FadetextStatment = "Inside the house";
    move->OnItems = {onItem};
    move->OffItems = {offItem};
    volume = &object;
    w.Frames(1, kStep);
  }

  GameManager& hub() { return *scene.hub; }
  void Enter() {
    scene.player->SetPosition(kVolumeAt);
    w.Frames(1, kStep);
  }
  double Since(double t0) const { return Time::time() - t0; }
  void StepTo(double t0, double t) {
    while (Since(t0) + kStep / 2 < t) w.Frames(1, kStep);
  }
  bool AtNewPos() const {
    const Vec3 p = scene.player->position();
    return std::fabs(p.x - kNewPosAt.x) < 0.01f && std::fabs(p.z - kNewPosAt.z) < 0.01f;
  }
  bool FacingNewPos() const {
    const Vec3 f = scene.player->forward(), g = kNewPosFacing * Vec3::Forward();
    return std::fabs(f.x - g.x) < 0.01f && std::fabs(f.z - g.z) < 0.01f;
  }
  bool Covered() {
    GameObject& cover = hub().FadeCutSceneImage->gameObject();
    auto* group = cover.GetComponent<platform::CanvasGroup>();
    return cover.activeSelf() && group != nullptr && group->alpha >= 1.0f;
  }

  TestWorld w;
  GameplayScene scene;
  PositionChange* move = nullptr;
  Ref<GameObject> volume;
  GameObject* onItem = nullptr;
  GameObject* offItem = nullptr;
};

// --- The timeline -------------------------------------------------------------------------

struct MoveMoment {
  const char* name;
  double at;  // seconds after entry
  bool moved;
  bool props;        // OnItems on and OffItems off
  bool captionText;  // FadetextStatment written into the caption
  bool covered;
  bool volumeThere;
};

void PrintTo(const MoveMoment& m, std::ostream* os) { *os << m.name; }

class MoveTimelineTest : public MoveFixture, public ::testing::TestWithParam<MoveMoment> {};

TEST_P(MoveTimelineTest, MovedBehindTheBlackAtOneSecondGoneAtOneAndAHalf) {
  const MoveMoment& m = GetParam();
  Build();
  Enter();
  const double entry = Time::time();
  StepTo(entry, m.at);
  EXPECT_EQ(AtNewPos(), m.moved);
  if (m.moved) {
    EXPECT_TRUE(FacingNewPos()) << "turned as the placement";
  }
  EXPECT_TRUE(scene.player->activeSelf()) << "the player is back on at once";
  EXPECT_EQ(onItem->activeSelf() && !offItem->activeSelf(), m.props);
  EXPECT_EQ(hub().FadeWalaText->text == "Inside the house", m.captionText);
  EXPECT_EQ(Covered(), m.covered);
  EXPECT_EQ(volume.Get() != nullptr, m.volumeThere);
  // The caption's call was scheduled on the volume, which is gone before it is due.
  EXPECT_FALSE(hub().FadeWalaText->gameObject().activeSelf()) << "the caption is never shown";
}

// The cover is full from about 0.4 s (21 short steps) and held 1 s, so the move at 1 s
// falls inside the hold; the volume goes while the cover clears.
const MoveMoment kMoveMoments[] = {
    {"AtEntry", 0.0, false, false, false, false, true},
    {"JustBeforeTheMove", 0.98, false, false, false, true, true},
    {"AtTheMoveTheCoverIsFull", 1.0, true, true, true, true, true},
    {"StillBlackAfterTheMove", 1.3, true, true, true, true, true},
    {"JustBeforeTheRemoval", 1.48, true, true, true, false, true},
    {"RemovedAtOneAndAHalf", 1.5, true, true, true, false, false},
    {"WhenTheCaptionWouldHaveCome", 2.1, true, true, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Moments, MoveTimelineTest, ::testing::ValuesIn(kMoveMoments), CaseName{});

// --- A second entry while the move is under way -------------------------------------------

struct SecondEntryCase {
  const char* name;
  double again;       // seconds after the first entry
  bool movedAgain;    // the second routine's move comes before the removal at 1.5 s
};

void PrintTo(const SecondEntryCase& c, std::ostream* os) { *os << c.name; }

class MoveSecondEntryTest : public MoveFixture, public ::testing::TestWithParam<SecondEntryCase> {};

// Each entry starts its own fade and its own move; the removal at 1.5 s after the first
// ends whichever move has not come yet.
TEST_P(MoveSecondEntryTest, EachEntryMovesUnlessTheVolumeIsGoneFirst) {
  const SecondEntryCase& c = GetParam();
  Build();
  Enter();
  const double entry = Time::time();
  scene.player->SetPosition(kFarAway);
  w.Frames(1, kStep);
  StepTo(entry, c.again);
  Enter();
  const double second = Time::time();
  StepTo(entry, 1.0);
  ASSERT_TRUE(AtNewPos()) << "the first move";
  // She walks off from the placement before the second move would come.
  scene.player->SetPosition(kFarAway);
  w.Frames(1, kStep);
  StepTo(second, 1.0);
  w.Frames(2, kStep);
  EXPECT_EQ(AtNewPos(), c.movedAgain);
  StepTo(entry, 2.0);
  EXPECT_EQ(volume.Get(), nullptr) << "gone 1.5 s after the first entry";
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 0);
}

const SecondEntryCase kSecondEntries[] = {
    {"AgainAtAFifth", 0.2, true},
    {"AgainAtFourTenths", 0.4, true},
    {"AgainAtSixTenths", 0.6, false},
    {"AgainAtNineTenths", 0.9, false},
};
INSTANTIATE_TEST_SUITE_P(Entries, MoveSecondEntryTest, ::testing::ValuesIn(kSecondEntries), CaseName{});

TEST(MoveEntryTest, OnlyThePlayerOnFootMovesIt) {
  TestWorld w;
  GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 16});
  w.Frames(1, kStep);
  GameObject& object = w.Make("MoveVolume");
  object.SetPosition(kVolumeAt);
  auto* box = object.AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {4.0f, 4.0f, 4.0f};
  auto* move = object.AddComponent<PositionChange>();
  move->NewPos = &w.Make("NewPos");
  move->Player = scene.player;
  scene.car->SetActive(true);
  scene.car->SetPosition(kVolumeAt);
  w.Seconds(2.0, kStep);
  EXPECT_NE(w->FindByName("MoveVolume"), nullptr) << "the car does not trigger it";
  EXPECT_FALSE(scene.hub->FadeCutSceneImage->gameObject().activeSelf());
}

// --- Names --------------------------------------------------------------------------------

class MoveNames : public ::testing::TestWithParam<NamesCase> {};
TEST_P(MoveNames, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Volume, MoveNames,
                         ::testing::Values(NamesCase{"PositionChange",
                                                     &PositionChange::StaticType,
                                                     {{"NewPos", "null"},
                                                      {"Player", "null"},
                                                      {"FadetextStatment", "\"\""},
                                                      {"OnItems", "[]"},
                                                      {"OffItems", "[]"}},
                                                     testing_support::NoArgumentOps({"ShowFadetext"})}),
                         CaseName{});

}  // namespace
}  // namespace game
