/*
 * Turns contacts with the player's car into damage, and enough damage into the end of the chase.
 * Entry and exit share one armed flag: an entry disarms it and only an exit arms it again.
 * TakeDamage carries the health to the bar and, once none is left, stops the car before it tells
 * the hub. It is also registered as an operation, and a call made that way does not look at the
 * flag.
 */
#include "missions/PoliceCarChase.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "platform/packages/Vehicle.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

constexpr const char* kPlayerCarTag = "PlayerCar";

}  // namespace

void PoliceCarChase::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerCarTag) || !b_Hit) return;
  b_Hit = false;
  TakeDamage(kHitDamage);
}

void PoliceCarChase::OnTriggerExit(platform::Collider& other) {
  if (other.gameObject().CompareTag(kPlayerCarTag)) b_Hit = true;
}

void PoliceCarChase::TakeDamage(int damageAmount) {
  // Health is not clamped. From 100, five hits of 20 leave 0 and the bar steps 0.8, 0.6, 0.4, 0.2,
  // 0; a sixth leaves -20.
  health -= static_cast<float>(damageAmount);
  if (platform::Image* background = CarBarBackground.Get()) background->gameObject().SetActive(true);
  // A full health of 0 (or less) is a content slip; the bar then reads empty rather than
  // not-a-number.
  const float ratio = MaxHealth > 0 ? health / MaxHealth : 0.0f;
  CarHealthBar->SetFillAmount(ratio);
  if (health > 0) return;

  // Every hit after the car is stopped runs these steps again, as the first one did.
  if (platform::Image* background = CarBarBackground.Get()) {
    CarHealthBar->SetFillAmount(0);
    background->gameObject().SetActive(false);
  }
  // Both parts are looked up before the hub is called, so a car lacking either one throws and the
  // level is not recorded.
  auto* driver = GetComponent<platform::VehicleAI>();
  if (driver == nullptr) throw std::runtime_error("the fleeing car has no VehicleAI");
  driver->SetEnabled(false);
  auto* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr) throw std::runtime_error("the fleeing car has no Rigidbody");
  body->drag = kStopDrag;
  GM->LevelComplete();
  GM->Invoke("ShowSuccessBox", kSuccessBoxDelay);
  GM->CarCanvas->gameObject().SetActive(false);
  GM->HideCanvas();
}

GAME_REGISTER(PoliceCarChase) {
  type.Field("GM", &PoliceCarChase::GM)
      .Field("b_Hit", &PoliceCarChase::b_Hit)
      .Field("CarHealthBar", &PoliceCarChase::CarHealthBar)
      .Field("CarBarBackground", &PoliceCarChase::CarBarBackground)
      .Field("health", &PoliceCarChase::health)
      .Field("MaxHealth", &PoliceCarChase::MaxHealth)
      .Op("TakeDamage", &PoliceCarChase::TakeDamage);
}

}  // namespace game
