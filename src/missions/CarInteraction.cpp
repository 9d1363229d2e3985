/*
 * Switches the game between walking and driving by flipping one set of hub objects: player,
 * cameras, dashboard, siren button, minimap target and the car body's constraints. Getting in is
 * split in two, with the switch delayed behind the fade, whereas getting out runs straight
 * through. AfterFadeEnter and AfterFadeExit mirror each other, so an object added to one usually
 * needs its opposite in the other.
 */
#include "missions/CarInteraction.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "platform/packages/Minimap.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

platform::Rigidbody& CarBodyOf(const GameManager& hub) {
  auto* body = hub.PlayerVehicle->GetComponent<platform::Rigidbody>();
  if (body == nullptr) throw std::runtime_error("PlayerVehicle has no Rigidbody");
  return *body;
}

platform::AudioSource& CarSirenOf(const GameManager& hub) {
  auto* source = hub.PlayerVehicle->GetComponent<platform::AudioSource>();
  if (source == nullptr) throw std::runtime_error("PlayerVehicle has no AudioSource");
  return *source;
}

}  // namespace

void MinimapTrack(GameManager& hub, platform::GameObject& object) {
  auto* map = hub.MiniMap->gameObject().GetComponent<platform::MapController>();
  if (map == nullptr) throw std::runtime_error("MiniMap's object has no MapController");
  map->SetTarget(object);
}

void CarInteraction::CarEnter() {
  GM->CarIn->gameObject().SetActive(false);
  GM->ImageFade();
  // The fade holds the overlay black from its first step to 1 s after; the switch falls
  // inside that hold.
  Invoke("AfterFadeEnter", 1.0f);
}

// CarEnter schedules this by its name as a string, so a rename must also change that string and
// the registered Op.
void CarInteraction::AfterFadeEnter() {
  GameManager& hub = *GM;
  // Lifts the freeze that AfterFadeExit or Carrigger's arrival puts on the body; without this the
  // car could not move.
  CarBodyOf(hub).SetConstraints(platform::RigidbodyConstraints::None);
  hub.SirenButton->gameObject().SetActive(true);
  hub.Player->SetActive(false);
  hub.MainCamera->gameObject().SetActive(false);
  hub.CarCamera->SetActive(true);
  hub.CarCanvas->gameObject().SetActive(true);
  MinimapTrack(hub, *hub.PlayerVehicle);
  hub.HideGameGUI();
}

void CarInteraction::CarExit(int val) {
  GM->CarOut->gameObject().SetActive(false);
  AfterFadeExit(val);
}

void CarInteraction::AfterFadeExit(int val) {
  GameManager& hub = *GM;
  const platform::GameObject& drop = GameManager::Entry(PlayerDropPosition, val, "PlayerDropPosition");
  // Position and rotation are set before the player is switched on below, so a player hidden
  // during the drive reappears already at the drop point.
  hub.Player->SetPosition(drop.position());
  hub.Player->SetRotation(drop.rotation());
  // Getting in shows the siren button but does not enable this source, so a siren left on is
  // silenced here and stays off on the next entry.
  CarSirenOf(hub).SetEnabled(false);
  // Holds the parked car in place, so that physics cannot roll or push it while the player walks.
  CarBodyOf(hub).SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  hub.SirenButton->gameObject().SetActive(false);
  hub.Player->SetActive(true);
  hub.MainCamera->gameObject().SetActive(true);
  hub.CarCamera->SetActive(false);
  hub.CarCanvas->gameObject().SetActive(false);
  MinimapTrack(hub, *hub.Player);
  hub.ShowGameGUI();
}

void CarInteraction::f_FadeImageOn() { GM->FadeImage->gameObject().SetActive(true); }
void CarInteraction::f_FadeImageOff() { GM->FadeImage->gameObject().SetActive(false); }

GAME_REGISTER(CarInteraction) {
  type.Field("GM", &CarInteraction::GM)
      .Field("PlayerDropPosition", &CarInteraction::PlayerDropPosition)
      .Op("CarEnter", &CarInteraction::CarEnter)
      .Op("AfterFadeEnter", &CarInteraction::AfterFadeEnter)
      .Op("CarExit", &CarInteraction::CarExit)
      .Op("AfterFadeExit", &CarInteraction::AfterFadeExit)
      .Op("f_FadeImageOn", &CarInteraction::f_FadeImageOn)
      .Op("f_FadeImageOff", &CarInteraction::f_FadeImageOff);
}

}  // namespace game
