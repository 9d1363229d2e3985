/*
 * Waits, then raises one Animator bool. Start and the registered "SlipWala" both go through
 * StartSlipWala, and each call begins its own 5 s wait.
 */
#include "activities/SlipTrueScrip.h"

#include <stdexcept>

#include "platform/media/Animation.h"
#include "platform/scene/Registration.h"

namespace game {

void SlipTrueScrip::Start() { StartSlipWala(); }

void SlipTrueScrip::StartSlipWala() { StartRoutine(SlipWala()); }

platform::Routine SlipTrueScrip::SlipWala() {
  co_await platform::WaitSeconds{kWait};
  // Looked up after the wait, so a missing Animator throws 5 s in, not at the start.
  auto* animator = GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("slide '" + Describe(gameObject()) + "' has no Animator");
  animator->SetBool("slip", true);
}

// The routine is private; content can start it again by name.
struct SlipTrueScripRegistration {
  static void Add(platform::TypeBuilder<SlipTrueScrip>& type) { type.Op("SlipWala", &SlipTrueScrip::StartSlipWala); }
};

GAME_REGISTER(SlipTrueScrip) { SlipTrueScripRegistration::Add(type); }

}  // namespace game
