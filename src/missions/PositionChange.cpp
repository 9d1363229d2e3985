// Repositioning volume: the dip to black on entry, the move while the cover is full.
//
// The caption: its text is written before the move and ShowFadetext is scheduled 1 s
// later, but the volume removes itself 0.5 s after the move, and a call scheduled on a
// removed component never runs. So the caption keeps whatever visibility it had; nothing
// here hides it either.
#include "missions/PositionChange.h"

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

namespace {

constexpr float kMoveAt = 1.0f;
constexpr float kRemoveAfterMove = 0.5f;
constexpr float kCaptionDelay = 1.0f;

}  // namespace

void PositionChange::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameManager::Instance->ImageFade();
  StartRoutine(WaitCorotine());
}

platform::Routine PositionChange::WaitCorotine() {
  co_await platform::WaitSeconds{kMoveAt};
  platform::GameObject& player = *Player;
  player.SetActive(false);
  GameManager::Instance->FadeWalaText->text = FadetextStatment;
  Invoke("ShowFadetext", kCaptionDelay);
  for (const auto& item : OnItems) item->SetActive(true);
  for (const auto& item : OffItems) item->SetActive(false);
  const platform::GameObject& place = *NewPos;
  player.SetPosition(place.position());
  player.SetRotation(place.rotation());
  player.SetActive(true);
  co_await platform::WaitSeconds{kRemoveAfterMove};
  platform::Destroy(gameObject());
}

void PositionChange::ShowFadetext() { GameManager::Instance->FadeWalaText->gameObject().SetActive(true); }

GAME_REGISTER(PositionChange) {
  type.Field("NewPos", &PositionChange::NewPos)
      .Field("Player", &PositionChange::Player)
      .Field("FadetextStatment", &PositionChange::FadetextStatment)
      .Field("OnItems", &PositionChange::OnItems)
      .Field("OffItems", &PositionChange::OffItems)
      .Op("ShowFadetext", &PositionChange::ShowFadetext);
}

}  // namespace game
