/*
 * Builds, object by object, a scene around the level-control hub without reading a content file.
 * BuildGameplayScene resets the settings store, makes the hub with its components, then fills the
 * hub's fields as the objects they refer to come into being: levels and spawn points, rigs and
 * player, cameras, the play screen, the character components and last the optional car. The pose
 * functions supply the placements and are open to tests too, so an expected position comes from
 * the same formula as the real one. The returned GameplayScene only carries pointers to objects
 * made in the world, so it is of use no longer than they are.
 */
#include "support/GameplayFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerHealthBehaviour.h"
#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "characters/PlayerSounds.h"
#include "levelcontrol/CLProgress.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/CarInteraction.h"
#include "missions/Carrigger.h"
#include "missions/TriggerScript.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/packages/FollowCamera.h"
#include "platform/packages/Minimap.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "platform/packages/Vehicle.h"

namespace testing_support {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

namespace {

// Two digits pad with a zero: ("Level", 7, true) gives "Level07", while ("Drop", 2, false) gives
// "Drop2". The buffer holds 31 characters, and snprintf cuts a longer name short.
std::string Numbered(const char* prefix, int i, bool twoDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, twoDigits ? "%s%02d" : "%s%d", prefix, i);
  return buffer;
}

// The parent is set when the object is made and the pose after it, so the pose is applied to an
// object already in its place in the tree.
GameObject& Placed(TestWorld& w, const std::string& name, GameObject* parent, Pose pose) {
  GameObject& o = w.Make(name, parent);
  o.SetPosition(pose.position);
  o.SetRotation(pose.rotation);
  return o;
}

// A UI element: a RectTransform and an Image.
platform::Image& Panel(TestWorld& w, const std::string& name, GameObject& parent, bool active = false) {
  // Boxes start hidden unless the caller passes true. The image is returned because many hub
  // fields take it; callers that need the object itself go through gameObject().
  GameObject& o = w.Make(name, &parent);
  o.AddComponent<platform::RectTransform>();
  auto* image = o.AddComponent<platform::Image>();
  o.SetActive(active);
  return *image;
}

platform::Text& Label(TestWorld& w, const std::string& name, GameObject& parent) {
  GameObject& o = w.Make(name, &parent);
  o.AddComponent<platform::RectTransform>();
  return *o.AddComponent<platform::Text>();
}

platform::Button& UiButton(TestWorld& w, const std::string& name, GameObject& parent) {
  // Passes true, so a button is active from the start, unlike a panel made with the default.
  platform::Image& image = Panel(w, name, parent, true);
  return *image.gameObject().AddComponent<platform::Button>();
}

platform::Canvas& UiCanvas(TestWorld& w, const std::string& name, GameObject* parent) {
  GameObject& o = w.Make(name, parent);
  o.AddComponent<platform::RectTransform>();
  return *o.AddComponent<platform::Canvas>();
}

void AddModelClips(GameObject& model) {
  auto* clips = model.AddComponent<platform::LegacyAnimation>();
  // Names are matched as text: the builder gives the player's animation component these same four
  // strings, so a change here needs one there.
  clips->clips = {{"Idle", 1, true}, {"Walk", 1, true}, {"Run", 1, true}, {"Die", 2, false}};
}

}  // namespace

// Position and yaw both change with the level, so a player put at the wrong spawn point shows up
// in either. Level 3 gives (30, 1, 8) with a yaw of 21 degrees.
Pose SpawnPose(int level) {
  const float f = static_cast<float>(level);
  return {{10.0f * f, 1.0f, 5.0f + f}, Quat::Euler({0, 7.0f * f, 0})};
}

// Slots stand 20 apart along x and turn 11 degrees more each time, starting from x 200, well away
// from the low-numbered spawn points. Slot 2 gives (240, 0.5, -30) with a yaw of 112 degrees.
Pose CarSlotPose(int slot) {
  const float f = static_cast<float>(slot);
  return {{200.0f + 20.0f * f, 0.5f, -30.0f}, Quat::Euler({0, 90.0f + 11.0f * f, 0})};
}

Pose CarParkedPose() { return {{-50.0f, 0.5f, -50.0f}, Quat::Euler({0, 180.0f, 0})}; }

// Drop points run towards negative x, where no spawn point or car slot lies. Index 1 gives (-34,
// 1, 15) with a yaw of 75 degrees.
Pose DropPose(int index) {
  const float f = static_cast<float>(index);
  return {{-30.0f - 4.0f * f, 1.0f, 12.0f + 3.0f * f}, Quat::Euler({0, 45.0f + 30.0f * f, 0})};
}

GameplayScene BuildGameplayScene(TestWorld& w, GameplayOptions options) {
  platform::SettingsStore& store = platform::SettingsStore::Current();
  // Emptying comes before storing, or the level just written would be wiped with the rest. It also
  // keeps values saved by an earlier test from deciding what this scene does.
  store.DeleteAll();
  if (options.storedLevel) store.SetInt(game::kLevelKey, *options.storedLevel);

  GameplayScene scene;
  // The hub comes first, so its start-up runs before the player's in the first frame.
  GameObject& hubObject = w.Make("GameManager");
  scene.hubObject = &hubObject;
  auto* hub = hubObject.AddComponent<game::GameManager>();
  auto* active = hubObject.AddComponent<game::PlayerActive>();
  scene.progress = hubObject.AddComponent<game::CLProgress>();
  hubObject.AddComponent<platform::AudioSource>();
  auto* carInteraction = hubObject.AddComponent<game::CarInteraction>();
  // Components on the hub object get the hub by pointer here; the player's health and the car's
  // trigger are given the same one further down.
  carInteraction->GM = hub;
  scene.carInteraction = carInteraction;
  scene.success = hubObject.AddComponent<game::TriggerScript>();
  scene.hub = hub;
  scene.playerActive = active;
  hub->ButtonSound = {kClickClip};
  hub->FailSound = {kFailClip};

  for (int d = 0; d < kDropPoints; ++d) {
    // The vector index is the drop point's number, so element d stands at DropPose(d).
    carInteraction->PlayerDropPosition.emplace_back(&Placed(w, Numbered("Drop", d, false), nullptr, DropPose(d)));
  }

  // Level content, spawn points, car slots, environment pieces.
  GameObject& levels = w.Make("Levels");
  // One pass fills both vectors, which keeps them parallel: index i is level i in each. Spawn
  // points have no parent, so switching a level root off leaves its spawn point alone.
  for (int i = 0; i < game::kLevelCount; ++i) {
    hub->Levels.emplace_back(&w.Make(Numbered("Level", i, true), &levels));
    hub->PlayerSpawnPosition.emplace_back(&Placed(w, Numbered("Spawn", i, true), nullptr, SpawnPose(i)));
  }
  for (int k = 0; k < 5; ++k) {
    hub->CarStartPosition.emplace_back(&Placed(w, Numbered("CarSlot", k, false), nullptr, CarSlotPose(k)));
  }
  // The number of pieces follows the level table: the largest index any row names decides it, and
  // that index itself is included. A largest index of 5 therefore gives six pieces, 0 to 5.
  // Starting from 0 means at least one piece is made.
  int lastEnvPiece = 0;
  for (const game::LevelInfo& row : game::LevelTable()) lastEnvPiece = std::max(lastEnvPiece, row.envPiece);
  for (int e = 0; e <= lastEnvPiece; ++e) {
    GameObject& piece = w.Make(Numbered("Env", e, false));
    piece.SetActive(false);
    hub->OffEnvObjects.emplace_back(&piece);
  }

  // Player rigs; rig 0 holds the success camera first, then the player on foot.
  GameObject& rig0 = w.Make("Rig0");
  GameObject& successCamera = w.Make("SuccessCam", &rig0);
  // Set above the cut-scene camera's depth of 1, so the two have a fixed order.
  successCamera.AddComponent<platform::Camera>()->depth = 2;
  successCamera.SetActive(false);
  scene.successCamera = &successCamera;
  GameObject& rig1 = w.Make("Rig1");
  active->Player = {&rig0, &rig1};

  // Spawn 0 is at (0, 1, 5), so the player does not start on it, and a test of level 0 can still
  // see whether she was moved.
  GameObject& player = Placed(w, "Player", &rig0, {{0, 1, 0}, Quat::Identity()});
  player.SetTag("Player");
  scene.player = &player;
  hub->Player = &player;
  // The models have to exist before the character components are set up below, since those take
  // PlayerModels[1].
  for (int m = 0; m < 4; ++m) {
    GameObject& model = w.Make(Numbered("Model", m, false), &player);
    AddModelClips(model);
    model.SetActive(false);
    active->PlayerModels.emplace_back(&model);
  }

  // Cameras.
  GameObject& mainCamera = w.Make("MainCamera");
  mainCamera.SetTag("MainCamera");
  hub->MainCamera = mainCamera.AddComponent<platform::Camera>();
  mainCamera.AddComponent<platform::FollowCamera>()->target = &player;
  GameObject& cutSceneCamera = w.Make("CutSceneCam");
  cutSceneCamera.SetActive(false);
  // Only the component is handed to the hub for this camera and the main one, while the car camera
  // is handed over as an object.
  auto* cutCamera = cutSceneCamera.AddComponent<platform::Camera>();
  cutCamera->depth = 1;
  hub->CutSceneCam = cutCamera;
  GameObject& carCamera = w.Make("CarCamera");
  carCamera.AddComponent<platform::Camera>();
  carCamera.SetActive(false);
  hub->CarCamera = &carCamera;

  // The play screen.
  GameObject& ui = UiCanvas(w, "UI", nullptr).gameObject();
  hub->SuccessBox = &Panel(w, "SuccessBox", ui);
  hub->FailedBox = &Panel(w, "FailedBox", ui);
  hub->PauseBox = &Panel(w, "PauseBox", ui);
  hub->RateBox = &Panel(w, "RateBox", ui);
  platform::Image& infoBox = Panel(w, "InfoBox", ui);
  hub->InfoBox = &infoBox;
  hub->InfoText = &Label(w, "InfoText", infoBox.gameObject());
  hub->MiniMap = &Panel(w, "MiniMap", ui);
  // The map controller sits on the panel's own object, so it is switched on and off together with
  // the panel.
  scene.minimap = hub->MiniMap->gameObject().AddComponent<platform::MapController>();
  scene.minimap->target = &player;
  hub->popupback = &Panel(w, "popupback", ui);
  hub->FinalPopup = &Panel(w, "FinalPopup", ui);
  hub->BannerPanel = &Panel(w, "BannerPanel", ui);
  hub->FadeImage = &Panel(w, "FadeImage", ui);
  platform::Image& fadeCover = Panel(w, "FadeCutSceneImage", ui);
  // Alpha 0 keeps the cover see-through even once its object is activated; whatever shows it has
  // to raise the alpha as well.
  fadeCover.gameObject().AddComponent<platform::CanvasGroup>()->alpha = 0;
  hub->FadeCutSceneImage = &fadeCover;
  hub->FadeWalaText = &Label(w, "FadeWalaText", ui);
  // Nested under the UI canvas, so hiding this one object hides the stick, the pad and the buttons
  // together and leaves the boxes as they are.
  platform::Canvas& buttons = UiCanvas(w, "ButtonsCanvas", &ui);
  hub->ButonsCanvas = &buttons;
  hub->Joystick = &Panel(w, "Joystick", buttons.gameObject(), true).gameObject();
  hub->TrackPad = &Panel(w, "TrackPad", buttons.gameObject(), true).gameObject();
  hub->CfppButtons = {&Panel(w, "ButtonSet0", buttons.gameObject(), true).gameObject(),
                      &Panel(w, "ButtonSet1", buttons.gameObject(), true).gameObject()};
  hub->CarIn = &UiButton(w, "CarIn", buttons.gameObject());
  hub->CarOut = &UiButton(w, "CarOut", buttons.gameObject());
  hub->SirenButton = &UiButton(w, "SirenButton", buttons.gameObject());
  hub->CarCanvas = &UiCanvas(w, "CarCanvas", &ui);

  // The player's character components.
  player.AddComponent<platform::CharacterController>();
  player.AddComponent<game::PlayerMove>();
  auto* input = player.AddComponent<game::PlayerInputControllerC>();
  auto* animation = player.AddComponent<game::PlayerAnimationC>();
  animation->idle = "Idle";
  animation->walk = "Walk";
  animation->run = "Run";
  animation->die = "Die";
  // As the scene data would: the uniform model until the hub picks the level's one.
  input->mainModel = active->PlayerModels[1];
  animation->mainModel = active->PlayerModels[1];
  auto* health = player.AddComponent<game::PlayerHealthBehaviour>();
  // Active, unlike the boxes, as part of the normal play view.
  health->HealthBar = &Panel(w, "HealthBar", ui, true);
  GameObject& deathBody = w.Make("DeathBody");
  // Switched off directly, so a copy that is to be seen needs activating, whereas the enemies'
  // template in the combat scene is itself active under an inactive holder.
  deathBody.SetActive(false);
  health->DeathBody = &deathBody;
  health->GM = hub;
  player.AddComponent<game::PlayerSounds>();

  // Without the car, the car, trigger and vehicle pointers of the result stay null and the hub's
  // PlayerVehicle is not set here, so tests that use them must ask for the car.
  if (options.withCar) {
    GameObject& car = Placed(w, "PlayerCar", nullptr, CarParkedPose());
    car.SetTag("PlayerCar");
    car.AddComponent<platform::BoxCollider>()->size = kCarSize;
    auto* body = car.AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
    auto* siren = car.AddComponent<platform::AudioSource>();
    siren->clip = {kSirenClip};
    siren->loop = true;
    siren->playOnAwake = true;
    siren->SetEnabled(false);  // the siren starts off
    auto* carrigger = car.AddComponent<game::Carrigger>();
    carrigger->GM = hub;
    scene.carrigger = carrigger;
    scene.vehicle = car.AddComponent<platform::Vehicle>();
    // Deactivated last, once its components are configured, and after the siren has been disabled:
    // activating the car later does not switch the siren component on.
    car.SetActive(false);
    hub->PlayerVehicle = &car;
    scene.car = &car;
  }
  return scene;
}

}  // namespace testing_support
