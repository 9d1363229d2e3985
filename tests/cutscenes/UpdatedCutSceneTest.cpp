// The camera shot: the frame-exact timeline of an opening shot (caption, hold, dip to
// black, the switches behind the black), the shot without a caption, the look-at and the
// glide, the middle shot's cameras, every ending, the end lists' last word and a chain of
// two shots.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cutscenes/UpdatedCutScene.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::kClickClip;
using testing_support::SpawnPose;
using testing_support::TestWorld;

constexpr int kLevel = 3;
const Vec3 kAway{-400, 0, 400};
const Vec3 kCameraStart{0, 10, -20};
const Vec3 kFinalPoint{0, 10, 20};
const Vec3 kSubject{30, 0, 0};

// Frames a wait of `seconds` lasts at frame time `dt`: it ends on the first frame at which
// that much game time has passed, and never in the frame it began.
int WaitFrames(float seconds, double dt) {
  int k = 1;
  while (static_cast<double>(k) * dt + 1e-6 < static_cast<double>(seconds)) ++k;
  return k;
}

// Number of UTF-8 characters in `s`.
int Letters(const std::string& s) {
  int n = 0;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The first `count` characters of `s`.
std::string Prefix(const std::string& s, int count) {
  size_t i = 0;
  int seen = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == count) break;
      ++seen;
    }
    ++i;
  }
  return s.substr(0, i);
}

// The gameplay scene at level kLevel with one shot built beside it: its camera, the point
// it glides to, a subject, the caption panel and text, a next shot, and one marker object
// in each of the four lists.
class ShotFixture {
 protected:
  void Build(double frameSeconds) {
    dt = frameSeconds;
    scene = BuildGameplayScene(w, {.storedLevel = kLevel});
    w.Frames(1, dt);  // the hub's start-up
    // The player walked off; the level start must bring her back to the spawn point.
    scene.player->SetPosition(kAway);
    hub().CarCamera->SetActive(true);

    shotObject = &w.Make("Shot", hub().Levels[kLevel].Get());
    camera = &w.Make("ShotCamera");
    camera->AddComponent<platform::Camera>();
    camera->SetPosition(kCameraStart);
    finalPoint = &w.Make("ShotEnd");
    finalPoint->SetPosition(kFinalPoint);
    subject = &w.Make("Subject");
    subject->SetPosition(kSubject);
    GameObject& panelObject = w.Make("CaptionPanel");
    panel = panelObject.AddComponent<platform::Image>();
    text = w.Make("CaptionText", &panelObject).AddComponent<platform::Text>();
    text->text = "left over";
    panelObject.SetActive(false);
    merged = &w.Make("NextShot");
    merged->SetActive(false);
    startOn = &Marker("StartOn", false);
    startOff = &Marker("StartOff", true);
    endOn = &Marker("EndOn", false);
    endOff = &Marker("EndOff", true);

    shot = shotObject->AddComponent<UpdatedCutScene>();
    shot->Camera = camera;
    shot->FinalPoint = finalPoint;
    shot->SceneTime = 1.0f;
    shot->MergedScene = merged;
    shot->EnableSt = {startOn};
    shot->DisableSt = {startOff};
    shot->EnableEnd = {endOn};
    shot->DisableEnd = {endOff};
    shot->CutScenePanel = panel;
    shot->CutSceneText = text;
    SoundEvents::Get().Clear();
  }

  GameObject& Marker(const std::string& name, bool active) {
    GameObject& o = w.Make(name);
    o.SetActive(active);
    return o;
  }

  GameManager& hub() { return *scene.hub; }
  bool MainCameraOn() { return hub().MainCamera->gameObject().activeSelf(); }
  bool CarCameraOn() { return hub().CarCamera->activeSelf(); }
  bool PanelOn() { return panel->gameObject().activeSelf(); }
  bool CoverOn() { return hub().FadeCutSceneImage->gameObject().activeSelf(); }
  float Cover() {
    auto* group = hub().FadeCutSceneImage->gameObject().GetComponent<platform::CanvasGroup>();
    return group != nullptr ? group->alpha : -1.0f;
  }
  bool PlayerAtSpawn() { return platform::Near(scene.player->position(), SpawnPose(kLevel).position); }
  bool InfoShown() { return hub().InfoBox->gameObject().activeSelf(); }
  bool StartListsApplied() { return startOn->activeSelf() && !startOff->activeSelf(); }
  bool EndListsApplied() { return endOn->activeSelf() && !endOff->activeSelf(); }
  bool ShotGone() { return shotRef.Get() == nullptr; }
  static int Clicks() { return SoundEvents::Get().Count(SoundKind::OneShot, kClickClip); }

  // Steps one frame; returns its number counted from the shot's first frame (1).
  int Step() {
    if (shotRef.Get() == nullptr && frame == 0) shotRef = shotObject;
    w.Frames(1, dt);
    return ++frame;
  }
  // Steps until `done` holds (at most `limit` frames); the frame it first held, or -1.
  int StepUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      const int f = Step();
      if (done()) return f;
    }
    return -1;
  }

  TestWorld w;
  GameplayScene scene;
  double dt = 1.0 / 60;
  int frame = 0;
  GameObject* shotObject = nullptr;
  Ref<GameObject> shotRef;
  UpdatedCutScene* shot = nullptr;
  GameObject* camera = nullptr;
  GameObject* finalPoint = nullptr;
  GameObject* subject = nullptr;
  platform::Image* panel = nullptr;
  platform::Text* text = nullptr;
  GameObject* merged = nullptr;
  GameObject* startOn = nullptr;
  GameObject* startOff = nullptr;
  GameObject* endOn = nullptr;
  GameObject* endOff = nullptr;
};

// --- The opening shot's timeline ---------------------------------------------------------

struct TimelineCase {
  const char* name;
  const char* caption;
  float sceneTime;
  int fps;
};

class OpeningShotTimeline : public ShotFixture, public ::testing::TestWithParam<TimelineCase> {
 protected:
  void SetUp() override { Time::SetTimeScale(1); }
};

// Frame by frame: one letter and one click per 0.04 s (at least a frame each), the hold,
// the panel closed as the dip to black starts, and 1 s later, behind full cover, the end
// lists, the shot's camera off, the player placed, the info box, and the shot removed at
// the end of that frame.
TEST_P(OpeningShotTimeline, CaptionHoldDipAndTheSwitchesBehindTheBlack) {
  const TimelineCase c = GetParam();
  Build(1.0 / c.fps);
  shot->TextString = c.caption;
  shot->SceneTime = c.sceneTime;
  shot->StartSceneInstruction = true;
  shot->PersonCam = true;
  shot->ShowInfo = true;

  const std::string caption = c.caption;
  const int n = Letters(caption);
  const int perLetter = WaitFrames(UpdatedCutScene::kLetterWait, dt);
  const int panelOff = 1 + n * perLetter + WaitFrames(c.sceneTime, dt);
  const int ending = panelOff + WaitFrames(1.0f, dt);

  for (int f = 1; f < ending; ++f) {
    ASSERT_EQ(Step(), f);
    const int typed = std::min(n, 1 + (f - 1) / perLetter);
    if (f < panelOff) {
      EXPECT_TRUE(PanelOn()) << f;
      EXPECT_EQ(text->text, Prefix(caption, typed)) << f;
      EXPECT_EQ(Clicks(), typed) << f;
      EXPECT_FALSE(CoverOn()) << f;
    } else {
      EXPECT_FALSE(PanelOn()) << f;
      EXPECT_EQ(text->text, "") << f;
      EXPECT_EQ(Clicks(), n) << f;
      EXPECT_TRUE(CoverOn()) << f;
    }
    EXPECT_EQ(shot->GM.Get(), &hub()) << f;
    EXPECT_FALSE(MainCameraOn()) << f;
    EXPECT_FALSE(CarCameraOn()) << f;
    EXPECT_TRUE(StartListsApplied()) << f;
    EXPECT_FALSE(EndListsApplied()) << f;
    EXPECT_TRUE(camera->activeSelf()) << f;
    EXPECT_FALSE(PlayerAtSpawn()) << f;
    EXPECT_FALSE(InfoShown()) << f;
    EXPECT_FALSE(ShotGone()) << f;
  }

  EXPECT_EQ(Step(), ending);
  EXPECT_TRUE(CoverOn());
  EXPECT_GE(Cover(), 1.0f);  // the switches happen behind full cover
  EXPECT_TRUE(EndListsApplied());
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_TRUE(PlayerAtSpawn());
  EXPECT_TRUE(InfoShown());
  EXPECT_TRUE(MainCameraOn());  // the info box brings the gameplay camera back
  EXPECT_TRUE(ShotGone());
  EXPECT_EQ(Clicks(), n);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, OpeningShotTimeline,
    ::testing::Values(TimelineCase{"TwoLettersAt50fps", "Hi", 1.0f, 50},
                      TimelineCase{"SentenceAt60fps", "Find the thief", 2.0f, 60},
                      TimelineCase{"ALetterEveryFrameAt25fps", "Go home", 1.0f, 25},
                      TimelineCase{"AccentedLettersTypedWhole", "Caf\xC3\xA9 au lait", 0.5f, 50},
                      TimelineCase{"NoHold", "Run", 0.0f, 50}),
    CaseName{});

class ShotTest : public ShotFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    Build(1.0 / 60);
  }
  void TearDown() override { Time::SetTimeScale(1); }
};

TEST_F(ShotTest, WithoutACaptionThePanelIsNeverShownAndTheHoldStartsAtOnce) {
  shot->StartSceneInstruction = true;
  shot->PersonCam = true;
  const int fadeAt = StepUntil([&] { return CoverOn(); });
  EXPECT_EQ(fadeAt, 1 + WaitFrames(shot->SceneTime, dt));
  StepUntil([&] { return ShotGone(); });
  EXPECT_TRUE(ShotGone());
  EXPECT_FALSE(PanelOn());
  EXPECT_EQ(text->text, "left over");
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ShotTest, PausedGameHoldsTheCaption) {
  shot->TextString = "Wait";
  Step();
  Time::SetTimeScale(0);
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_EQ(text->text, "W");
  EXPECT_TRUE(Near(camera->position(), kCameraStart + (kFinalPoint - kCameraStart) * (float(dt) / 1.0f)));
  Time::SetTimeScale(1);
  StepUntil([&] { return text->text == "Wait"; }, 20);
  EXPECT_EQ(text->text, "Wait");
}

// --- Look-at and glide -------------------------------------------------------------------

struct CameraCase {
  const char* name;
  bool still;
  bool lookAt;
};

class ShotCameraTest : public ShotFixture, public ::testing::TestWithParam<CameraCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    Build(1.0 / 60);
  }
};

TEST_P(ShotCameraTest, StillCameraOnlyTurnsAndTheLookAtIsOptional) {
  const CameraCase c = GetParam();
  shot->StillCamera = c.still;
  if (c.lookAt) shot->CameraLookAt = subject;
  const platform::Quat startRotation = camera->rotation();
  for (int i = 0; i < 30; ++i) {
    Step();
    if (c.still) {
      EXPECT_TRUE(Near(camera->position(), kCameraStart)) << i;
    } else {
      EXPECT_GT(camera->position().z, kCameraStart.z) << i;
    }
    if (c.lookAt) {
      // Turned before this frame's move: toward the subject as seen from where it was.
      EXPECT_GT(Dot(camera->forward(), (kSubject - camera->position()).Normalized()), 0.99f) << i;
    } else {
      EXPECT_LT(platform::Angle(camera->rotation(), startRotation), 1e-3f) << i;
    }
  }
  // A subject that moves is followed.
  if (c.lookAt) {
    subject->SetPosition({-30, 0, 0});
    Step();
    EXPECT_GT(Dot(camera->forward(), (subject->position() - camera->position()).Normalized()), 0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, ShotCameraTest,
                         ::testing::Values(CameraCase{"StillLooking", true, true},
                                           CameraCase{"GlidingLooking", false, true},
                                           CameraCase{"GlidingStraight", false, false},
                                           CameraCase{"StillStraight", true, false}),
                         CaseName{});

struct GlideCase {
  const char* name;
  float sceneTime;
  int fps;
};

class ShotGlideTest : public ShotFixture, public ::testing::TestWithParam<GlideCase> {
 protected:
  void SetUp() override { Time::SetTimeScale(1); }
};

// Each frame takes frame time / SceneTime of what is left: about 63 % of the way in
// SceneTime seconds, ever slower, at any frame rate.
TEST_P(ShotGlideTest, CoversAboutSixtyThreePercentInSceneTime) {
  const GlideCase c = GetParam();
  Build(1.0 / c.fps);
  shot->SceneTime = c.sceneTime;  // no ending flag: the shot stays and glides on
  const float way = Distance(kCameraStart, kFinalPoint);
  const int frames = static_cast<int>(std::lround(c.sceneTime * static_cast<float>(c.fps)));
  float lastStep = way;
  for (int i = 0; i < frames; ++i) {
    const Vec3 before = camera->position();
    Step();
    const float stepLength = Distance(before, camera->position());
    EXPECT_LT(stepLength, lastStep + 1e-5f) << i;
    lastStep = stepLength;
    // Straight toward the point.
    EXPECT_NEAR(camera->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->position().y, 10.0f, 1e-4f);
  }
  const float covered = Distance(kCameraStart, camera->position()) / way;
  EXPECT_GT(covered, 0.62f);
  EXPECT_LT(covered, 0.65f);
  for (int i = 0; i < frames * 10; ++i) Step();
  EXPECT_TRUE(Near(camera->position(), kFinalPoint, 0.01f));
  EXPECT_FALSE(ShotGone());
}

INSTANTIATE_TEST_SUITE_P(Glides, ShotGlideTest,
                         ::testing::Values(GlideCase{"OneSecondAt60fps", 1.0f, 60},
                                           GlideCase{"ThreeSecondsAt30fps", 3.0f, 30},
                                           GlideCase{"HalfSecondAt144fps", 0.5f, 144}),
                         CaseName{});

TEST_F(ShotTest, NoSceneTimeJumpsToTheFinalPoint) {
  shot->SceneTime = 0;
  Step();
  EXPECT_TRUE(Near(camera->position(), kFinalPoint));
  // And stays there while the game is paused (no time, no division by it).
  Time::SetTimeScale(0);
  Step();
  EXPECT_TRUE(Near(camera->position(), kFinalPoint));
}

// --- The middle shot ---------------------------------------------------------------------

TEST_F(ShotTest, MiddleShotKeepsTheGameplayCamerasOnAndBringsThemBack) {
  shot->MiddleScene = true;
  shot->PersonCam = true;
  shot->CarCam = true;
  Step();
  EXPECT_TRUE(MainCameraOn());
  EXPECT_TRUE(CarCameraOn());
  // Content may switch them off during the shot; the ending brings both back.
  hub().MainCamera->gameObject().SetActive(false);
  hub().CarCamera->SetActive(false);
  StepUntil([&] { return ShotGone(); });
  EXPECT_TRUE(ShotGone());
  EXPECT_TRUE(MainCameraOn());
  EXPECT_TRUE(CarCameraOn());
  EXPECT_FALSE(PlayerAtSpawn());
  EXPECT_FALSE(InfoShown());
}

// --- Endings -----------------------------------------------------------------------------

struct EndingCase {
  const char* name;
  bool merge, levelStart, middle, person, car, info;
  // Expected after the ending.
  bool mergedOn, placed, infoShown, mainOn, carOn, shotCameraOn, removed;
};

class ShotEndingTest : public ShotFixture, public ::testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    Build(1.0 / 60);
  }
};

TEST_P(ShotEndingTest, EachEndingLeavesTheSceneAsItSays) {
  const EndingCase c = GetParam();
  shot->MergeScene = c.merge;
  shot->StartSceneInstruction = c.levelStart;
  shot->MiddleScene = c.middle;
  shot->PersonCam = c.person;
  shot->CarCam = c.car;
  shot->ShowInfo = c.info;
  hub().CarCamera->SetActive(false);  // the player is on foot
  const bool anyEnding = c.merge || c.levelStart || c.middle;
  const int fadeAt = 1 + WaitFrames(shot->SceneTime, dt);
  const int endAt = fadeAt + WaitFrames(1.0f, dt);
  for (int f = 1; f < endAt; ++f) Step();
  EXPECT_FALSE(EndListsApplied());
  EXPECT_EQ(CoverOn(), anyEnding);
  Step();

  EXPECT_EQ(merged->activeSelf(), c.mergedOn);
  EXPECT_EQ(PlayerAtSpawn(), c.placed);
  EXPECT_EQ(InfoShown(), c.infoShown);
  EXPECT_EQ(MainCameraOn(), c.mainOn);
  EXPECT_EQ(CarCameraOn(), c.carOn);
  EXPECT_EQ(camera->activeSelf(), c.shotCameraOn);
  EXPECT_EQ(ShotGone(), c.removed);
  EXPECT_EQ(EndListsApplied(), anyEnding);
  // Nothing more happens later.
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_EQ(ShotGone(), c.removed);
  EXPECT_EQ(MainCameraOn(), c.mainOn);
  EXPECT_EQ(CarCameraOn(), c.carOn);
  if (!c.removed) {
    EXPECT_EQ(shot->GM.Get(), &hub());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ShotEndingTest,
    ::testing::Values(
        //          name                          merge  start  middle person car    info
        EndingCase{"HandOver",                    true,  false, false, false, false, false,
                   /*merged placed info main car shotCam removed*/ true, false, false, false, false, true, true},
        EndingCase{"HandOverWinsOverLevelStart",  true,  true,  false, true,  true,  true,
                   true, false, false, false, false, true, true},
        EndingCase{"LevelStartOnFootWithInfo",    false, true,  false, true,  false, true,
                   false, true, true, true, false, false, true},
        // Without the info box the gameplay camera stays off: only the box brings it back.
        EndingCase{"LevelStartOnFootWithoutInfo", false, true,  false, true,  false, false,
                   false, true, false, false, false, false, true},
        EndingCase{"LevelStartByCar",             false, true,  false, false, true,  true,
                   false, false, false, false, true, false, true},
        EndingCase{"LevelStartOnFootAndCar",      false, true,  false, true,  true,  true,
                   false, true, true, true, true, false, true},
        EndingCase{"LevelStartWithNeitherCamera", false, true,  false, false, false, true,
                   false, false, false, false, false, false, false},
        EndingCase{"BackToPlayOnFoot",            false, false, true,  true,  false, false,
                   false, false, false, true, false, true, true},
        EndingCase{"BackToPlayByCar",             false, false, true,  false, true,  false,
                   false, false, false, true, true, true, true},
        EndingCase{"BackToPlayWithNeitherCamera", false, false, true,  false, false, false,
                   false, false, false, true, false, true, true},
        EndingCase{"NoEndingFlag",                false, false, false, true,  true,  true,
                   false, false, false, false, false, true, false}),
    CaseName{});

TEST_F(ShotTest, WithoutAnEndingTheCameraGlidesOnAndNothingIsRestored) {
  shot->PersonCam = true;
  for (int i = 0; i < 600; ++i) Step();
  EXPECT_FALSE(ShotGone());
  EXPECT_FALSE(MainCameraOn());
  EXPECT_FALSE(CoverOn());
  const Vec3 before = camera->position();
  Step();
  EXPECT_NE(camera->position(), before);
  EXPECT_EQ(w->RoutineCount(), 0u);
}

// The level start applies the end lists again after its switches, so a list entry has the
// last word over what the info box and the car camera switched on.
TEST_F(ShotTest, EndListsHaveTheLastWordOverTheLevelStartsSwitches) {
  shot->StartSceneInstruction = true;
  shot->PersonCam = true;
  shot->CarCam = true;
  shot->ShowInfo = true;
  shot->DisableEnd = {&hub().popupback->gameObject(), hub().CarCamera.Get()};
  shot->EnableEnd = {&hub().CutSceneCam->gameObject()};
  StepUntil([&] { return ShotGone(); });
  ASSERT_TRUE(ShotGone());
  EXPECT_TRUE(InfoShown());
  EXPECT_FALSE(hub().popupback->gameObject().activeSelf());
  EXPECT_FALSE(CarCameraOn());
  EXPECT_TRUE(hub().CutSceneCam->gameObject().activeSelf());
}

// Two shots in a row: the first hands over behind the black, the second (inactive until
// then) finds the hub itself, types its own caption and starts the level.
TEST_F(ShotTest, HandOverStartsTheNextShotWhichStartsTheLevel) {
  shot->MergeScene = true;
  shot->TextString = "One";
  auto* next = merged->AddComponent<UpdatedCutScene>();
  next->Camera = camera;
  next->FinalPoint = subject;
  next->SceneTime = 0.5f;
  next->TextString = "Two";
  next->CutScenePanel = panel;
  next->CutSceneText = text;
  next->StartSceneInstruction = true;
  next->PersonCam = true;
  next->ShowInfo = true;
  EXPECT_EQ(next->GM.Get(), nullptr);
  StepUntil([&] { return ShotGone(); });
  ASSERT_TRUE(ShotGone());
  EXPECT_TRUE(merged->activeSelf());
  EXPECT_FALSE(PlayerAtSpawn());
  Step();
  EXPECT_EQ(next->GM.Get(), &hub());
  EXPECT_EQ(text->text, "T");
  Ref<GameObject> nextRef = merged;
  StepUntil([&] { return nextRef.Get() == nullptr; });
  EXPECT_EQ(nextRef.Get(), nullptr);
  EXPECT_TRUE(PlayerAtSpawn());
  EXPECT_TRUE(InfoShown());
  EXPECT_EQ(Clicks(), 6);
}

// Switched off mid-shot (its level content turned off), the shot stops where it is and
// does not start over when it comes back.
TEST_F(ShotTest, ShotSwitchedOffMidwayDoesNotStartOver) {
  shot->TextString = "Stop";
  shot->StartSceneInstruction = true;
  shot->PersonCam = true;
  Step();
  Step();
  shotObject->SetActive(false);
  for (int i = 0; i < 300; ++i) Step();
  shotObject->SetActive(true);
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(ShotGone());
  EXPECT_FALSE(PlayerAtSpawn());
  EXPECT_FALSE(CoverOn());
}

TEST_F(ShotTest, MissingHubIsOneLoggedErrorNotACrash) {
  w->DestroyImmediate(*scene.hubObject);
  platform::DebugLog::Get().Clear();
  shot->TextString = "Hi";
  Step();
  Step();
  EXPECT_EQ(platform::DebugLog::Get().Count("field 'GM' of UpdatedCutScene on 'Shot' is empty"), 1);
  EXPECT_FALSE(StartListsApplied());
}

}  // namespace
}  // namespace game
