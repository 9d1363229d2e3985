/*
 * Builds the objects a mission step's test needs in a TestWorld, which owns them; callers get
 * references and step the world themselves, except in MovePlayer, which runs a frame.
 */
#include "support/StepVolume.h"

#include "levelcontrol/GameManager.h"
#include "platform/media/Particles.h"
#include "platform/ui/Ui.h"

namespace testing_support {

using platform::GameObject;

GameObject& MakeStepVolume(TestWorld& w, const std::string& name, const StepVolumeSpec& spec) {
  GameObject& object = w.Make(name);
  object.SetPosition(spec.at);
  object.SetRotation(spec.facing);
  auto* box = object.AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = spec.size;
  // Marker names count from 0, and a spec with no markers adds no children.
  for (int i = 0; i < spec.markers; ++i) {
    GameObject& marker = w.Make("Marker" + std::to_string(i), &object);
    if (spec.markerEffects) marker.AddComponent<platform::ParticleEffect>();
  }
  return object;
}

GameObject& MakeHidden(TestWorld& w, const std::string& name, GameObject* parent) {
  GameObject& object = w.Make(name, parent);
  object.SetActive(false);
  return object;
}

// Needs a scene whose hub already has its ButonsCanvas, since the button is made as a child of it.
platform::Button& MakeActionButton(TestWorld& w, const GameplayScene& scene) {
  GameObject& object = w.Make("ActionButton", &scene.hub->ButonsCanvas->gameObject());
  object.AddComponent<platform::RectTransform>();
  object.AddComponent<platform::Image>();
  auto* button = object.AddComponent<platform::Button>();
  object.SetActive(false);
  return *button;
}

// The position is set before the step, so that this very frame's physics works with the new place.
void MovePlayer(TestWorld& w, const GameplayScene& scene, platform::Vec3 at, double frame) {
  scene.player->SetPosition(at);
  w.Frames(1, frame);
}

}  // namespace testing_support
