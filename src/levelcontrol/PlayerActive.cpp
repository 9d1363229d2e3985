/*
 * Leaves one player rig active at start, then points the player's input and animation components
 * at a chosen model on request. ChangeModel finds the player through the GameManager on its own
 * object, not through activeplayer.
 */
#include "levelcontrol/PlayerActive.h"

#include <stdexcept>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerInputControllerC.h"
#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

void PlayerActive::Start() {
  // Every rig goes off first, so rig 0 alone is on afterwards, whatever the scene had switched on.
  for (const auto& rig : Player) rig->SetActive(false);
  if (Player.empty()) throw std::out_of_range("Player has no entry 0");
  Player[0]->SetActive(true);
  activeplayer = Player[0];
}

void PlayerActive::ChangeModel(int val) {
  // Level 31's model 3 passes, while kNoModelSwitch (-1) returns before any lookup.
  if (val < 0 || val > 3) return;
  auto* hub = GetComponent<GameManager>();
  if (hub == nullptr) throw std::runtime_error("PlayerActive's object has no GameManager");
  platform::GameObject& model = GameManager::Entry(PlayerModels, val, "PlayerModels");
  platform::GameObject& player = *hub->Player;
  auto* input = player.GetComponent<PlayerInputControllerC>();
  if (input == nullptr) throw std::runtime_error("the player has no PlayerInputControllerC");
  input->mainModel = &model;
  auto* animation = player.GetComponent<PlayerAnimationC>();
  if (animation == nullptr) throw std::runtime_error("the player has no PlayerAnimationC");
  animation->mainModel = &model;
}

GAME_REGISTER(PlayerActive) {
  type.Field("Player", &PlayerActive::Player)
      .Field("PlayerModels", &PlayerActive::PlayerModels)
      .Field("activeplayer", &PlayerActive::activeplayer)
      .Op("ChangeModel", &PlayerActive::ChangeModel);
}

}  // namespace game
