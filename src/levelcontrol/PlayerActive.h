// Switches the player's visible model: the hub's start-up (and a checkpoint mid-level)
// picks one of the four models, and this hands it to the player's input controller and
// animation components. At start-up it also makes the first player rig the active one.
#pragma once

#include <vector>

#include "platform/Runtime.h"

namespace game {

class PlayerActive final : public platform::Component {
  GAME_COMPONENT(PlayerActive)

  // The player rigs; entry 0 is the one that is used.
  std::vector<platform::Ref<platform::GameObject>> Player;
  // The player's visible models, 0 to 3.
  std::vector<platform::Ref<platform::GameObject>> PlayerModels;
  // The active rig (entry 0 of Player once started); its first child is the success
  // camera.
  platform::Ref<platform::GameObject> activeplayer;

  // Makes PlayerModels[val] the model that the player's PlayerInputControllerC and
  // PlayerAnimationC drive. Nothing changes for a value outside 0 to 3. It does not
  // activate or deactivate any model.
  void ChangeModel(int val);

  // Every rig off, rig 0 on and active.
  void Start() override;
};

}  // namespace game
