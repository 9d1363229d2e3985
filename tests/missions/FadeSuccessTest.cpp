// The fade finish, entered through the physics step: the success camera and the record at
// entry (once: nothing records again later), the picture at 2 s, the success box at 4 s,
// the hub's sound left on and the camera never switched off; a second entry does it all
// again; only an object tagged "Player" sets it off. Frames are 1/50 s.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "missions/FadeSuccess.h"
#include "platform/media/Audio.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::NamesCase;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;
constexpr int kLevel = 23;
// This point and kFarAway lie 900 units apart in both x and z, so moving between them is a clear
// entry or exit and not a slide along the volume's edge.
const Vec3 kVolumeAt{500.0f, 1.0f, 500.0f};
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

class FinishFixture {
 protected:
  void Build() {
    // The time scale is static, not part of the world built here, so a value left by an earlier
    // test would shift the 2 s and 4 s marks.
    Time::SetTimeScale(1);
    scene = BuildGameplayScene(w, {.storedLevel = kLevel});
    // The hub gets one frame to start up before its canvas is shown and the finish is built around
    // it.
    w.Frames(1, kStep);
    hub().ShowCanvas();
    GameObject& object = MakeStepVolume(w, "FadeFinish", {.at = kVolumeAt});
    GameObject& canvas = w.Make("PictureCanvas");
    canvas.AddComponent<platform::Canvas>();
    picture = MakeHidden(w, "SurprisePicture", &canvas).AddComponent<platform::Image>();
    finish = object.AddComponent<FadeSuccess>();
    // Both references are set before the next frame runs, so the component never takes a step
    // without its hub and picture.
    finish->GM = scene.hub;
    finish->FadeSuccessImage = picture;
    w.Frames(1, kStep);
    // Unrecorded, so that every record shows.
    platform::SettingsStore::Current().SetInt(kLevelKey, kLevel);
  }
  GameManager& hub() { return *scene.hub; }
  // Moves the object straight to the volume's centre and runs exactly one frame. The entry is
  // handled in that frame, so a caller that reads Time::time() right afterwards has the moment of
  // entry.
  void Enter(GameObject& who) {
    who.SetPosition(kVolumeAt);
    w.Frames(1, kStep);
  }
  // Runs whole frames until t seconds have passed since t0. The half step absorbs rounding: for t
  // = 2.0 the loop still runs at 1.98 (1.99 < 2) and stops at 2.00 (2.01 is not below 2), so a
  // tiny error in the sum neither adds nor drops a frame.
  void StepTo(double t0, double t) {
    while (Time::time() - t0 + kStep / 2 < t) w.Frames(1, kStep);
  }
  int StoredLevel() { return platform::SettingsStore::Current().GetInt(kLevelKey); }
  // Puts 23 back in the store, so that another record shows as 24 instead of being hidden by the
  // earlier one.
  void Unrecord() { platform::SettingsStore::Current().SetInt(kLevelKey, kLevel); }

  TestWorld w;
  GameplayScene scene;
  FadeSuccess* finish = nullptr;
  platform::Image* picture = nullptr;
};

// --- The timeline -------------------------------------------------------------------------

struct FinishMoment {
  const char* name;
  double at;  // seconds after entry
  bool picture;
  bool successBox;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FinishMoment& m, std::ostream* os) { *os << m.name; }

class FadeFinishTimelineTest : public FinishFixture, public ::testing::TestWithParam<FinishMoment> {};

TEST_P(FadeFinishTimelineTest, RecordedAtEntryPictureAtTwoBoxAtFour) {
  const FinishMoment& m = GetParam();
  Build();
  Enter(*scene.player);
  const double entry = Time::time();
  EXPECT_EQ(StoredLevel(), kLevel + 1) << "recorded in the frame of entry";
  // Set back at once: a record later on (as the common sequence makes at 2 s) would show.
  Unrecord();
  // For the AtEntry case t is 0, so no frame runs and the checks below see the frame of entry
  // itself.
  StepTo(entry, m.at);
  EXPECT_EQ(picture->gameObject().activeSelf(), m.picture);
  EXPECT_EQ(hub().SuccessBox->gameObject().activeSelf(), m.successBox);
  EXPECT_EQ(StoredLevel(), kLevel) << "recorded once, at entry";
  EXPECT_TRUE(scene.successCamera->activeSelf()) << "the success camera is never switched off";
  EXPECT_FALSE(hub().Joystick->activeSelf()) << "the controls stay hidden";
  const auto* sound = hub().GetComponent<platform::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->enabled()) << "the hub's sound stays on";
}

// The moments come in pairs one frame apart: 1.98 and 2.0 pin the picture to its frame, 3.98 and
// 4.0 do the same for the box. The one at 6.0 looks for anything that would undo them later.
const FinishMoment kFinishMoments[] = {
    {"AtEntry", 0.0, false, false},         {"JustBeforeThePicture", 1.98, false, false},
    {"ThePicture", 2.0, true, false},       {"JustBeforeTheBox", 3.98, true, false},
    {"TheBox", 4.0, true, true},            {"AfterTheCommonSequenceEnds", 6.0, true, true},
};
INSTANTIATE_TEST_SUITE_P(Moments, FadeFinishTimelineTest, ::testing::ValuesIn(kFinishMoments), CaseName{});

// --- Entries ------------------------------------------------------------------------------

class FadeFinishEntryTest : public FinishFixture, public ::testing::Test {};

// The volume stays live: a second entry records the level again and brings the success
// box back 4 s later.
TEST_F(FadeFinishEntryTest, ASecondEntryRecordsAgainAndShowsTheBoxAgain) {
  Build();
  Enter(*scene.player);
  // Running past the 4 s mark lets the first entry's timed steps finish, so nothing left from them
  // can be taken for the second entry's work.
  w.Seconds(4.5, kStep);
  ASSERT_TRUE(hub().SuccessBox->gameObject().activeSelf());
  // The box and the picture are switched off by hand, so finding them on again later can come only
  // from the second entry.
  hub().SuccessBox->gameObject().SetActive(false);
  picture->gameObject().SetActive(false);
  Unrecord();
  // The player has to spend a physics step outside, otherwise the move back would not count as a
  // new entry.
  scene.player->SetPosition(kFarAway);
  w.Frames(1, kStep);
  Enter(*scene.player);
  const double again = Time::time();
  EXPECT_EQ(StoredLevel(), kLevel + 1) << "recorded again at the second entry";
  StepTo(again, 2.0);
  EXPECT_TRUE(picture->gameObject().activeSelf());
  EXPECT_FALSE(hub().SuccessBox->gameObject().activeSelf());
  StepTo(again, 4.0);
  EXPECT_TRUE(hub().SuccessBox->gameObject().activeSelf());
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 0);
}

TEST_F(FadeFinishEntryTest, OnlyThePlayerOnFootSetsItOff) {
  Build();
  scene.car->SetActive(true);
  Enter(*scene.car);
  // Five seconds reach beyond both the picture and the box, so a late reaction to the car would
  // show as well as an immediate one.
  w.Seconds(5.0, kStep);
  EXPECT_EQ(StoredLevel(), kLevel);
  EXPECT_FALSE(scene.successCamera->activeSelf());
  EXPECT_FALSE(picture->gameObject().activeSelf());
  EXPECT_FALSE(hub().SuccessBox->gameObject().activeSelf());
}

// --- Names --------------------------------------------------------------------------------

class FadeFinishNames : public ::testing::TestWithParam<NamesCase> {};
TEST_P(FadeFinishNames, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }
// The strings are compared with what the type registers, so renaming a field or operation there
// breaks this test before it breaks a scene that uses the name.
INSTANTIATE_TEST_SUITE_P(Volume, FadeFinishNames,
                         ::testing::Values(NamesCase{"FadeSuccess",
                                                     &FadeSuccess::StaticType,
                                                     {{"GM", "null"}, {"FadeSuccessImage", "null"}},
                                                     testing_support::NoArgumentOps({"OnFadeImage"})}),
                         CaseName{});

}  // namespace
}  // namespace game
