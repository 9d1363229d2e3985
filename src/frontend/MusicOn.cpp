#include "frontend/MusicOn.h"

#include "platform/media/Audio.h"
#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(MusicOn) {}

void MusicOn::Awake() {
  if (instance && instance.Get() != this) {
    // The copy's own source must not start the tune over the one already playing before
    // its removal takes effect at the end of the frame.
    if (auto* source = GetComponent<platform::AudioSource>()) source->SetEnabled(false);
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  platform::GameObject& carrier = gameObject();
  // Only root objects survive scene loads.
  if (carrier.parent() != nullptr) carrier.SetParent(nullptr, true);
  carrier.DontDestroyOnLoad();
}

}  // namespace game
