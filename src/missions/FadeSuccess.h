// The fade finish: a trigger volume that wins the level when the player on foot walks in.
// The success camera comes on and the level is recorded at once; 2 s later the volume's
// own full-screen picture opens, and 4 s after entry the success box. Unlike the common
// success sequence it leaves the hub's sound source on and never switches the success
// camera off. It stays live: every entry does it all again.
#pragma once

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class FadeSuccess final : public platform::Component {
  GAME_COMPONENT(FadeSuccess)

  // The level-control hub.
  platform::Ref<GameManager> GM;
  // The full-screen picture shown 2 s after entry.
  platform::Ref<platform::Image> FadeSuccessImage;

  void OnTriggerEnter(platform::Collider& other) override;

 private:
  friend struct FadeSuccessRegistration;

  // Opens FadeSuccessImage; reached as the timed call "OnFadeImage".
  void OnFadeImage();
};

}  // namespace game
