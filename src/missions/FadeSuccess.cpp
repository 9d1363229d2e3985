// Fade finish: the success camera and the record at entry, the picture at 2 s, the box at 4 s.
#include "missions/FadeSuccess.h"

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

constexpr float kPictureDelay = 2.0f;
constexpr float kBoxDelay = 4.0f;

}  // namespace

void FadeSuccess::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  Invoke("OnFadeImage", kPictureDelay);
  GameManager& hub = *GM;
  hub.OnSuccessCam();
  // Recorded at entry, not 2 s later as in the common sequence; a second entry records
  // again.
  hub.LevelUP();
  hub.Invoke("ShowSuccessBox", kBoxDelay);
}

void FadeSuccess::OnFadeImage() { FadeSuccessImage->gameObject().SetActive(true); }

// The picture's call is private to the volume but named, for the timed call.
struct FadeSuccessRegistration {
  static void AddPrivate(platform::TypeBuilder<FadeSuccess>& type) { type.Op("OnFadeImage", &FadeSuccess::OnFadeImage); }
};

GAME_REGISTER(FadeSuccess) {
  type.Field("GM", &FadeSuccess::GM).Field("FadeSuccessImage", &FadeSuccess::FadeSuccessImage);
  FadeSuccessRegistration::AddPrivate(type);
}

}  // namespace game
