#include "characters/DeathAnimSpeed.h"

#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

void DeathAnimSpeed::OnEnable() {
  // The removal is scheduled first: a body without its clip player still goes away.
  world().Destroy(gameObject(), destroytime);
  auto* clips = GetComponent<platform::LegacyAnimation>();
  if (clips == nullptr) {
    platform::LogError("DeathAnimSpeed on " + platform::Describe(gameObject()) + ": no LegacyAnimation on the object");
    return;
  }
  clips->state(kDieClip).speed = kDieSpeed;
}

GAME_REGISTER(DeathAnimSpeed) { type.Field("destroytime", &DeathAnimSpeed::destroytime); }

}  // namespace game
