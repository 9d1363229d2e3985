// Getting into the car behind the fade and out of it at a drop point, and the car's
// arrival markers: each checked against the two driving states (walking, driving) of the
// player, the cameras, the dashboard, the siren button, the car's body and the minimap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "missions/CarInteraction.h"
#include "missions/Carrigger.h"
#include "missions/OnOffEnv.h"
#include "missions/TriggerScript.h"
#include "platform/media/Audio.h"
#include "platform/packages/Minimap.h"
#include "platform/media/Particles.h"
#include "platform/ui/Ui.h"
#include "platform/packages/Vehicle.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"
#include "support/ShippedScenes.h"

namespace game {
namespace {

using platform::GameObject;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::DropPose;
using testing_support::GameplayScene;
using testing_support::kFrame;
using testing_support::TestWorld;

// A car level (the chase), so start-up puts the car out at its slot.
constexpr int kCarLevel = 8;

// --- Names the scene data binds to --------------------------------------------------------

class CarNamesTest : public ::testing::TestWithParam<testing_support::NamesCase> {};

TEST_P(CarNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsAsSpelled) {
  testing_support::ExpectRegisteredNames(GetParam());
}

using platform::ArgKind;
using testing_support::NamesCase;

INSTANTIATE_TEST_SUITE_P(
    Car, CarNamesTest,
    ::testing::Values(
        NamesCase{"CarInteraction",
                  &CarInteraction::StaticType,
                  {{"GM", "null"}, {"PlayerDropPosition", "[]"}},
                  {{"CarEnter", ArgKind::None},
                   {"AfterFadeEnter", ArgKind::None},
                   {"CarExit", ArgKind::Int},
                   {"AfterFadeExit", ArgKind::Int},
                   {"f_FadeImageOn", ArgKind::None},
                   {"f_FadeImageOff", ArgKind::None}}},
        NamesCase{"Carrigger", &Carrigger::StaticType, {{"GM", "null"}, {"NextParticle", "null"}}, {}},
        // The hub is found at start-up, so content sets nothing.
        NamesCase{"TriggerScript", &TriggerScript::StaticType, {}, {{"StayinParking", ArgKind::None}}},
        NamesCase{"OnOffEnv",
                  &OnOffEnv::StaticType,
                  {{"OnObject", "[]"}, {"OffObject", "[]"}, {"OpenDoor", "false"}},
                  {{"DoorPosition", ArgKind::None}}}),
    CaseName{});

// --- The driving states -------------------------------------------------------------------

struct DrivingState {
  bool playerOnFoot;
  bool mainCamera;
  bool carCamera;
  bool carCanvas;
  bool sirenButton;
  bool carFrozen;
  bool minimapOnCar;  // else on the player
  friend bool operator==(const DrivingState&, const DrivingState&) = default;
};
void PrintTo(const DrivingState& s, std::ostream* os) {
  *os << "{onFoot " << s.playerOnFoot << ", mainCam " << s.mainCamera << ", carCam " << s.carCamera
      << ", carCanvas " << s.carCanvas << ", siren " << s.sirenButton << ", frozen " << s.carFrozen
      << ", mapOnCar " << s.minimapOnCar << "}";
}

constexpr DrivingState kWalking{true, true, false, false, false, true, false};
constexpr DrivingState kDriving{false, false, true, true, true, false, true};

class CarScene {
 protected:
  void Build() {
    scene = BuildGameplayScene(w, {.storedLevel = kCarLevel});
    w.Frames(1);  // the hub's start-up: the car is out at its slot
    // Walking, as the content starts it: the dashboard and the siren button off.
    hub().CarCanvas->gameObject().SetActive(false);
    hub().SirenButton->gameObject().SetActive(false);
    ASSERT_TRUE(scene.car->activeSelf());
    ASSERT_EQ(State(), kWalking);
  }
  GameManager& hub() { return *scene.hub; }
  CarInteraction& cars() { return *scene.carInteraction; }
  platform::Rigidbody& body() { return *scene.car->GetComponent<platform::Rigidbody>(); }
  platform::AudioSource& siren() { return *scene.car->GetComponent<platform::AudioSource>(); }
  bool Active(const GameObject& o) { return o.activeSelf(); }

  DrivingState State() {
    GameObject* tracked = scene.minimap->target.Get();
    EXPECT_TRUE(tracked == scene.car || tracked == scene.player) << "the minimap tracks neither";
    return {Active(*scene.player),
            Active(hub().MainCamera->gameObject()),
            Active(*hub().CarCamera),
            Active(hub().CarCanvas->gameObject()),
            Active(hub().SirenButton->gameObject()),
            body().constraints() == platform::RigidbodyConstraints::FreezeAll,
            tracked == scene.car};
  }
  // Gets in and waits for the fade to clear.
  void Drive() {
    cars().CarEnter();
    w.Seconds(3);
    ASSERT_EQ(State(), kDriving);
  }

  TestWorld w;
  GameplayScene scene;
};

// --- Getting in ---------------------------------------------------------------------------

struct EnterMoment {
  const char* name;
  double after;  // seconds after CarEnter
  DrivingState state;
  bool overlayBlack;  // the fade's overlay fully covers the screen
};

void PrintTo(const EnterMoment& c, std::ostream* os) { *os << c.name; }

class CarEnterTest : public CarScene, public ::testing::TestWithParam<EnterMoment> {
 protected:
  void SetUp() override { Build(); }
};

// The player on foot stays for the whole first second of the fade; the switch comes at
// 1 s, inside the fade's black hold, and the fade then clears over the car's camera.
TEST_P(CarEnterTest, SwitchesToDrivingAtOneSecondBehindTheBlackOverlay) {
  const EnterMoment m = GetParam();
  cars().CarEnter();
  EXPECT_FALSE(hub().CarIn->gameObject().activeSelf());
  if (m.after > 0) w.Seconds(m.after);
  EXPECT_EQ(State(), m.state);
  auto* cover = hub().FadeCutSceneImage->gameObject().GetComponent<platform::CanvasGroup>();
  const bool black = hub().FadeCutSceneImage->gameObject().activeSelf() && cover->alpha >= 1.0f;
  EXPECT_EQ(black, m.overlayBlack);
  if (m.state == kDriving) {
    // The on-foot controls are put away with the player.
    EXPECT_FALSE(hub().Joystick->activeSelf());
    EXPECT_FALSE(hub().CfppButtons[0]->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Timeline, CarEnterTest,
                         ::testing::Values(EnterMoment{"AtTheCall", 0, kWalking, false},
                                           EnterMoment{"FadeCovered", 0.5, kWalking, true},
                                           EnterMoment{"OneFrameBeforeOneSecond", 1.0 - kFrame, kWalking, true},
                                           EnterMoment{"AtOneSecond", 1.0, kDriving, true},
                                           EnterMoment{"FadeCleared", 3.0, kDriving, false}),
                         CaseName{});

// --- Getting out --------------------------------------------------------------------------

struct ExitCase {
  const char* name;
  int drop;
  bool sirenOn;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class CarExitTest : public CarScene, public ::testing::TestWithParam<ExitCase> {
 protected:
  void SetUp() override { Build(); }
};

// CarOut gets out at once: no fade, the player at the drop point in the same frame, the
// siren and its button off whatever the siren did, and the on-foot controls back.
TEST_P(CarExitTest, WalksAtTheDropPointAtOnceWithTheSirenOff) {
  const ExitCase c = GetParam();
  Drive();
  if (c.sirenOn) hub().ChnagePoliceSiren();
  ASSERT_EQ(siren().enabled(), c.sirenOn);
  scene.car->SetPosition({300, 0.5f, 300});  // driven far away from the drop points

  cars().CarExit(c.drop);

  EXPECT_EQ(State(), kWalking);
  EXPECT_FALSE(hub().CarOut->gameObject().activeSelf());
  EXPECT_FALSE(siren().enabled());
  const testing_support::Pose drop = DropPose(c.drop);
  EXPECT_TRUE(platform::Near(scene.player->position(), drop.position)) << "not at the drop point";
  EXPECT_LT(platform::Angle(scene.player->rotation(), drop.rotation), 0.01f);
  EXPECT_FALSE(hub().FadeCutSceneImage->gameObject().activeSelf()) << "getting out has no fade";
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf());
  EXPECT_TRUE(hub().Joystick->activeSelf());
  EXPECT_TRUE(hub().CfppButtons[0]->activeSelf());

  // The next frames keep it so: the player stays put, the car stays frozen.
  w.Seconds(0.5);
  EXPECT_EQ(State(), kWalking);
  EXPECT_TRUE(platform::Near(scene.player->position(), drop.position, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(DropPoints, CarExitTest,
                         ::testing::Values(ExitCase{"FirstPointSirenOff", 0, false},
                                           ExitCase{"FirstPointSirenOn", 0, true},
                                           ExitCase{"LastPointSirenOn", testing_support::kDropPoints - 1, true},
                                           ExitCase{"LastPointSirenOff", testing_support::kDropPoints - 1, false}),
                         CaseName{});

class CarExitErrorTest : public CarScene, public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
};

// A drop index the content lacks is a content error: nothing of the switch happens, so the
// player is not left half out of the car.
TEST_F(CarExitErrorTest, AnIndexWithoutADropPointLeavesTheCarAsItWas) {
  Drive();
  const platform::Vec3 before = scene.player->position();
  for (int bad : {-1, testing_support::kDropPoints}) {
    EXPECT_THROW(cars().CarExit(bad), std::out_of_range) << bad;
    EXPECT_EQ(State(), kDriving) << bad;
    EXPECT_TRUE(platform::Near(scene.player->position(), before)) << bad;
  }
}

// Getting in again after getting out works the same way (the states alternate cleanly).
TEST_F(CarExitErrorTest, InOutInOut) {
  for (int round = 0; round < 2; ++round) {
    Drive();
    cars().CarExit(round);
    EXPECT_EQ(State(), kWalking) << round;
    hub().CarIn->gameObject().SetActive(true);  // the content shows it again
  }
}

// --- Arrival markers ----------------------------------------------------------------------

struct ArrivalCase {
  const char* name;
  const char* tag;
  bool withNext;     // NextParticle is set
  bool arrives;      // the marker counts as an arrival at all
  bool endsLevel;    // the success sequence starts
  bool markerGoes;   // the marker object is removed
  bool onFootPads;   // Joystick and TrackPad active afterwards
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class ArrivalTest : public CarScene, public ::testing::TestWithParam<ArrivalCase> {
 protected:
  void SetUp() override { Build(); }

  // A marker volume with a looping effect, around the car.
  GameObject& PlaceMarker(const char* tag, platform::Vec3 at) {
    GameObject& marker = w.Make("Marker");
    marker.SetTag(tag);
    marker.SetPosition(at);
    auto* volume = marker.AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {6, 3, 6};
    marker.AddComponent<platform::ParticleEffect>();
    return marker;
  }
};

// Both arrivals hand over to the player on foot, where it was left, with the car frozen
// where it stopped, the car's camera and dashboard as they were, and a 1 s cover.
TEST_P(ArrivalTest, HandsOverToThePlayerOnFoot) {
  const ArrivalCase c = GetParam();
  Drive();
  GameObject& next = w.Make("NextStep");
  next.SetActive(false);
  if (c.withNext) scene.carrigger->NextParticle = &next;
  const platform::Vec3 playerWasAt = scene.player->position();
  // A marker on the road ahead; the car drives into it.
  GameObject& marker = PlaceMarker(c.tag, scene.car->position() + scene.vehicle->Heading() * 12.0f);
  platform::Ref<GameObject> markerRef = &marker;
  platform::Ref<platform::ParticleEffect> effect = marker.GetComponent<platform::ParticleEffect>();
  ASSERT_TRUE(effect->isPlaying());
  // Rolling at 8 m/s with the pedals released, so the player on foot does not walk off the
  // moment it is back; the pads are put away as the driving controls would.
  hub().TrackPad->SetActive(false);
  scene.car->GetComponent<platform::Rigidbody>()->velocity = scene.vehicle->Heading() * 8.0f;
  const double start = platform::Time::time();
  while (platform::Time::time() < start + 3 && !scene.player->activeSelf()) w.Frames(1);

  if (!c.arrives) {
    EXPECT_EQ(State(), kDriving);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf());
    return;
  }
  const DrivingState arrived{true, false, true, false, true, true, false};
  EXPECT_GT(platform::Time::time() - start, 0.5) << "the car had to drive there";
  DrivingState now = State();
  now.carCanvas = false;  // compared below: it stays as it was
  EXPECT_EQ(now, arrived);
  EXPECT_TRUE(hub().CarCanvas->gameObject().activeSelf()) << "the dashboard stays as it was";
  EXPECT_TRUE(platform::Near(scene.player->position(), playerWasAt, 0.05f)) << "the player is not moved";
  EXPECT_TRUE(hub().FadeImage->gameObject().activeSelf());
  EXPECT_EQ(markerRef.Get() == nullptr, c.markerGoes);
  if (!c.markerGoes) {
    EXPECT_FALSE(effect->isPlaying());
  }
  EXPECT_EQ(next.activeSelf(), c.withNext && !c.endsLevel) << "only the on-foot arrival shows the next step";
  EXPECT_EQ(hub().Joystick->activeSelf(), c.onFootPads);
  EXPECT_EQ(hub().TrackPad->activeSelf(), c.onFootPads);
  EXPECT_EQ(scene.successCamera->activeSelf(), c.endsLevel);
  EXPECT_EQ(hub().GetComponent<platform::AudioSource>()->enabled(), !c.endsLevel);

  const platform::Vec3 carAt = scene.car->position();
  platform::Input::SetAxis("Vertical", 1);  // the joystick now walks the player, not the car
  w.Seconds(1.0);
  platform::Input::SetAxis("Vertical", 0);
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf()) << "the cover goes after 1 s";
  EXPECT_TRUE(platform::Near(scene.car->position(), carAt)) << "the car stays where it stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Markers, ArrivalTest,
    ::testing::Values(ArrivalCase{"EndOfLevel", "Parti1", false, true, true, false, false},
                      ArrivalCase{"EndOfLevelWithNextSet", "Parti1", true, true, true, false, false},
                      ArrivalCase{"OnFootWithNextStep", "Parti2", true, true, false, true, true},
                      ArrivalCase{"OnFootWithoutNextStep", "Parti2", false, true, false, true, true},
                      ArrivalCase{"OtherMarker", "Untagged", true, false, false, false, true}),
    CaseName{});

// --- The shipped gameplay scene ----------------------------------------------------------

// The car of the real scene data: parked frozen, got into through the CarIn button, driven
// by the stick, and left at the first drop point.
class ShippedCar : public testing_support::ShippedScenes {};

TEST_F(ShippedCar, InDriveAndOutThroughTheSceneData) {
  store().SetInt(kLevelKey, kCarLevel);
  Enter("MainScene");
  GameManager& hub = *GameManager::Instance;
  GameObject& car = *hub.PlayerVehicle;
  auto& body = *car.GetComponent<platform::Rigidbody>();
  auto& map = *hub.MiniMap->gameObject().GetComponent<platform::MapController>();
  auto& vehicle = *car.GetComponent<platform::Vehicle>();
  ASSERT_TRUE(car.activeInHierarchy()) << "a car level puts the car out";
  EXPECT_TRUE(body.freezeAll) << "parked frozen while the player walks";
  EXPECT_EQ(map.target.Get(), hub.Player.Get());

  // The level's opening (its shot, a map) plays first; then the mission box comes up.
  for (int i = 0; i < 20 * 60 && !Active("screens.info.ok"); ++i) world_.Frames(1);
  Click("screens.info.ok");  // the mission confirmed, the controls come up
  hub.CarIn->gameObject().SetActive(true);  // as the level's car stop shows it
  Click("controls.carIn");
  world_.Seconds(1.0);
  EXPECT_FALSE(hub.Player->activeSelf());
  EXPECT_TRUE(hub.CarCamera->activeInHierarchy());
  EXPECT_TRUE(hub.CarCanvas->gameObject().activeInHierarchy());
  EXPECT_TRUE(hub.SirenButton->gameObject().activeSelf());
  EXPECT_FALSE(body.freezeAll);
  EXPECT_EQ(map.target.Get(), &car);

  world_.Seconds(2.0);  // the fade clears
  const platform::Vec3 start = car.position();
  const platform::Vec3 heading = vehicle.Heading();
  platform::Input::SetAxis("Vertical", 1);
  world_.Seconds(1.0);
  platform::Input::SetAxis("Vertical", 0);
  EXPECT_GT(platform::Dot(car.position() - start, heading), 2.0f) << "the stick drives the car";

  Object("hub").GetComponent<CarInteraction>()->CarExit(0);
  const GameObject& drop = Object("drop0");
  EXPECT_TRUE(hub.Player->activeSelf());
  EXPECT_TRUE(platform::Near(hub.Player->position(), drop.position()));
  EXPECT_TRUE(body.freezeAll);
  EXPECT_FALSE(hub.CarCamera->activeInHierarchy());
  EXPECT_TRUE(hub.MainCamera->gameObject().activeInHierarchy());
  EXPECT_EQ(map.target.Get(), hub.Player.Get());
  const platform::Vec3 parked = car.position();
  world_.Seconds(0.5);
  EXPECT_TRUE(platform::Near(car.position(), parked, 1e-3f)) << "the car stays where it was left";
}

}  // namespace
}  // namespace game
