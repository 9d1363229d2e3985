// The music carrier: the first one created keeps its object (with the music's audio
// source) alive across every scene load; the copy each later load brings removes itself.
#pragma once

#include "platform/Runtime.h"

namespace game {

class MusicOn final : public platform::Component {
  GAME_COMPONENT(MusicOn)

  // The single-carrier rule.
  void Awake() override;

  // The surviving carrier, or null (tests).
  static MusicOn* Current() { return instance.Get(); }

 private:
  static inline platform::Ref<MusicOn> instance;
};

}  // namespace game
