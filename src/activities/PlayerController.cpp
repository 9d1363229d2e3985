/*
 * Polls the "Eating" button once a frame and turns a press into one sequence: the hub hides the
 * controls, the model's clip restarts, and the hub is asked to show the controls later. Nothing is
 * stored here between presses; the pending return sits on the hub.
 */
#include "activities/PlayerController.h"

#include <stdexcept>

#include "characters/PlayerAnimationC.h"
#include "levelcontrol/GameManager.h"
#include "platform/core/Input.h"
#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

void PlayerController::Update() {
  if (platform::Input::GetButtonDown("Eating")) Eating();
}

void PlayerController::Eating() {
  GameObject& hubObject = *GameManage;
  auto* hub = hubObject.GetComponent<GameManager>();
  if (hub == nullptr) throw std::runtime_error("GameManage '" + Describe(hubObject) + "' has no GameManager");
  hub->HideGameGUI();
  auto* animation = GetComponent<PlayerAnimationC>();
  if (animation == nullptr) throw std::runtime_error("'" + Describe(gameObject()) + "' has no PlayerAnimationC");
  GameObject& model = *animation->mainModel;
  auto* clips = model.GetComponent<platform::LegacyAnimation>();
  if (clips == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no LegacyAnimation");
  // From its start on every press, even while it is still playing.
  clips->Stop(animation->jump);
  clips->Play(animation->jump);
  clips->state(animation->jump).layer = kEatingLayer;
  // A later call does not replace an earlier return: calls at 0 s and 2 s show the controls at 3 s
  // and again at 5 s.
  hub->Invoke("ShowGameGUI", kControlsBackAfter);
}

GAME_REGISTER(PlayerController) {
  type.Field("GameManage", &PlayerController::GameManage).Op("Eating", &PlayerController::Eating);
}

}  // namespace game
