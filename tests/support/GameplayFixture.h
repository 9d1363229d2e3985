// A small gameplay scene built in code: the level-control hub (GameManager, PlayerActive,
// CLProgress, CarInteraction, TriggerScript and an AudioSource) with every object it
// refers to, and the player tagged "Player" with its character components. Tests of any
// subsystem that needs the hub build one of these, step a frame to run the start-up, and
// reach the rest through the hub's own fields (hub->Levels[3], hub->PauseBox, ...).
//
//   TestWorld w;
//   GameplayScene scene = BuildGameplayScene(w, {.storedLevel = 15});
//   w.Frames(1);                       // the hub's start-up
//   EXPECT_TRUE(scene.hub->Levels[15]->activeSelf());
//
// What the scene holds (before the first frame):
// - the getting-out drop points "Drop0".."Drop2" at DropPose(i), in CarInteraction;
// - 35 level roots "Level00".."Level34", all active (start-up switches them off but one);
// - spawn points "Spawn00".."Spawn34" at SpawnPose(i), car slots "CarSlot0".."CarSlot4"
//   at CarSlotPose(k); six environment pieces "Env0".."Env5", inactive;
// - player rigs "Rig0" (children: "SuccessCam", inactive, then "Player") and "Rig1";
//   the four player models "Model0".."Model3" (inactive, LegacyAnimation with the clips
//   "Idle", "Walk", "Run", "Die") under the player;
// - a root UI canvas with the boxes (SuccessBox, FailedBox, PauseBox, RateBox, InfoBox
//   holding InfoText, popupback, FinalPopup, BannerPanel, MiniMap with a MapController
//   tracking the player; all inactive), the fade covers FadeImage and FadeCutSceneImage
//   (inactive, the latter with a CanvasGroup),
//   FadeWalaText, the buttons canvas "ButtonsCanvas" (Joystick, TrackPad, "ButtonSet0",
//   "ButtonSet1", CarIn, CarOut, SirenButton, all active) and the car canvas;
// - cameras: "MainCamera" (tagged, with a FollowCamera on the player), "CutSceneCam",
//   "CarCamera";
// - optionally the car "PlayerCar" (tagged "PlayerCar", inactive, at CarParkedPose(),
//   with a solid BoxCollider of kCarSize, a Rigidbody without gravity whose axes are all
//   frozen (the walking state), a looping siren AudioSource (disabled: the siren is off),
//   a Carrigger and a Vehicle driven by the player).
// The clips are named kClickClip, kFailClip and kSirenClip.
#pragma once

#include <optional>

#include "platform/Runtime.h"
#include "support/TestWorld.h"

namespace game {
class GameManager;
class PlayerActive;
class CLProgress;
class CarInteraction;
class TriggerScript;
class Carrigger;
}  // namespace game

namespace platform {
class MapController;
class Vehicle;
}  // namespace platform

namespace testing_support {

inline constexpr const char* kClickClip = "click";
inline constexpr const char* kFailClip = "fail";
inline constexpr const char* kSirenClip = "siren";

struct GameplayOptions {
  // The current level stored under "Level" before the scene starts; nothing stores the
  // key (a first run) when empty. The settings store is emptied first either way.
  std::optional<int> storedLevel = 0;
  // Whether the scene has the player's car (PlayerVehicle).
  bool withCar = true;
};

struct Pose {
  platform::Vec3 position;
  platform::Quat rotation;
};
// Where the fixture puts spawn point `level` and car slot `slot`.
Pose SpawnPose(int level);
Pose CarSlotPose(int slot);
// Where the car stands before any level touches it.
Pose CarParkedPose();
// Where the fixture puts drop point `index` (0 to kDropPoints - 1).
Pose DropPose(int index);
inline constexpr int kDropPoints = 3;
// The car's box (width, height, length).
inline constexpr platform::Vec3 kCarSize{2.0f, 1.0f, 4.0f};

struct GameplayScene {
  game::GameManager* hub = nullptr;
  game::PlayerActive* playerActive = nullptr;
  game::CLProgress* progress = nullptr;
  platform::GameObject* hubObject = nullptr;
  platform::GameObject* player = nullptr;         // tagged "Player"
  platform::GameObject* successCamera = nullptr;  // first child of rig 0
  platform::GameObject* car = nullptr;            // nullptr without a car
  game::CarInteraction* carInteraction = nullptr;  // on the hub
  game::TriggerScript* success = nullptr;          // on the hub
  platform::MapController* minimap = nullptr;      // on the MiniMap image
  game::Carrigger* carrigger = nullptr;            // on the car, if any
  platform::Vehicle* vehicle = nullptr;            // on the car, if any
};

// Builds the scene in `w` without stepping it.
GameplayScene BuildGameplayScene(TestWorld& w, GameplayOptions options = {});

}  // namespace testing_support
