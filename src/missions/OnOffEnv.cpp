/*
 * Turns the player's entry into one raised door parameter, then switches the two scenery lists and
 * schedules the call that lowers both parameters.
 */
#include "missions/OnOffEnv.h"

#include <stdexcept>

#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

// Looked up afresh on each call; a missing parent or Animator throws.
platform::Animator& OnOffEnv::DoorAnimator() const {
  platform::GameObject* door = gameObject().parent();
  if (door == nullptr) throw std::runtime_error("the door volume has no parent");
  auto* animator = door->GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("the door '" + door->name() + "' has no Animator");
  return *animator;
}

void OnOffEnv::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  DoorAnimator().SetBool(OpenDoor ? "Open" : "Close", true);
  // The off list runs second, so an object in both lists ends up inactive.
  for (const auto& object : OnObject) object->SetActive(true);
  for (const auto& object : OffObject) object->SetActive(false);
  // Scheduled by name, so the string must match the Op registered below.
  Invoke("DoorPosition", 4.0f);
}

void OnOffEnv::DoorPosition() {
  platform::Animator& animator = DoorAnimator();
  animator.SetBool("Open", false);
  animator.SetBool("Close", false);
}

GAME_REGISTER(OnOffEnv) {
  type.Field("OnObject", &OnOffEnv::OnObject)
      .Field("OffObject", &OnOffEnv::OffObject)
      .Field("OpenDoor", &OnOffEnv::OpenDoor)
      .Op("DoorPosition", &OnOffEnv::DoorPosition);
}

}  // namespace game
