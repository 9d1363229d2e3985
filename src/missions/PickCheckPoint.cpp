// Dialogue stop: entry, the lines one press at a time, and the end of the conversation.
#include "missions/PickCheckPoint.h"

#include <stdexcept>
#include <string>

#include "characters/PlayerAnimationC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/StepHint.h"
#include "missions/TriggerScript.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

constexpr int kMarkerChildren = 3;

}  // namespace

void PickCheckPoint::OnEnable() { StepHint::MarkerShown(gameObject()); }

void PickCheckPoint::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  GameManage->TriggerParticle = &gameObject();
  // With only two children, 0 and 1 go off and index 2 throws, before the controls are hidden or
  // the panel opens.
  for (int c = 0; c < kMarkerChildren; ++c) {
    if (c >= gameObject().childCount()) {
      throw std::out_of_range("dialogue stop '" + Describe(gameObject()) + "' has no marker child " +
                              std::to_string(c));
    }
    gameObject().children()[static_cast<size_t>(c)]->SetActive(false);
  }
  // The joystick and the level's button set stay off for the whole conversation; NextDialogue
  // switches the same two back on at its end.
  GameManage->Joystick->SetActive(false);
  ButtonSet().SetActive(false);
  DialoguePanel->gameObject().SetActive(true);
  // A second entry during the conversation shows the line on display again.
  ShowLine();
  if (positionset) entering.SetRotation(gameObject().rotation());
  if (AnimationPlay) PlayerModelAnimator().SetBool("talking", true);
  // Props switch when the conversation starts, not when it ends, and again on each further entry.
  ItemChange();
  StepHint::Offer(HintKind::Talk, gameObject());
}

void PickCheckPoint::NextDialogue() {
  StepHint::Done(gameObject());
  ++i;
  if (i < static_cast<int>(dialogue.size())) {
    ShowLine();
    return;
  }
  // Set back whether or not the talking was started.
  PlayerModelAnimator().SetBool("talking", false);
  DialoguePanel->gameObject().SetActive(false);
  GameManage->Joystick->SetActive(true);
  ButtonSet().SetActive(true);
  // Without a next stop, the end of the conversation starts the level's success sequence;
  // otherwise the next stop is switched on.
  if (!NectCheckPoint) {
    auto* sequence = GameManage->GetComponent<TriggerScript>();
    if (sequence == nullptr) throw std::runtime_error("the hub's object has no TriggerScript");
    sequence->StayinParking();
  } else {
    NectCheckPoint->SetActive(true);
  }
  platform::Destroy(gameObject());
}

void PickCheckPoint::ItemChange() {
  for (const auto& item : OnItems) item->SetActive(true);
  for (const auto& item : OffItems) item->SetActive(false);
}

void PickCheckPoint::ShowLine() {
  if (i < 0 || i >= static_cast<int>(dialogue.size())) {
    throw std::out_of_range("dialogue stop '" + Describe(gameObject()) + "' has no line " + std::to_string(i));
  }
  GameObject& holder = *DialogueText;
  auto* text = holder.GetComponent<platform::Text>();
  if (text == nullptr) throw std::runtime_error("DialogueText '" + Describe(holder) + "' has no Text");
  const DialogueControl& line = dialogue[static_cast<size_t>(i)];
  text->text = line.DialogueStatment;
  ShowSpeaker(line);
}

// The line's own speaker wins over the stop's Speaker. If both are empty the label is hidden, and
// a later line with a name shows it again, because this runs for every line shown.
void PickCheckPoint::ShowSpeaker(const DialogueControl& line) {
  if (!DialogueSpeaker) return;
  GameObject& holder = *DialogueSpeaker;
  auto* name = holder.GetComponent<platform::Text>();
  if (name == nullptr) throw std::runtime_error("DialogueSpeaker '" + Describe(holder) + "' has no Text");
  const std::string& speaker = line.Speaker.empty() ? Speaker : line.Speaker;
  name->text = speaker;
  holder.SetActive(!speaker.empty());
}

// The level table's row for the hub's ID picks the set, so hiding and showing reach the same one
// only while ID stays unchanged.
GameObject& PickCheckPoint::ButtonSet() const {
  return GameManager::Entry(GameManage->CfppButtons, LevelAt(GameManage->ID).dialogueButtonSet, "CfppButtons");
}

// Goes from the hub's Player through PlayerAnimationC to its mainModel, not from the object that
// entered. The end of a conversation always calls this, so the whole chain must exist even when
// AnimationPlay is false.
platform::Animator& PickCheckPoint::PlayerModelAnimator() const {
  GameObject& player = *GameManage->Player;
  auto* animation = player.GetComponent<PlayerAnimationC>();
  if (animation == nullptr) throw std::runtime_error("the player has no PlayerAnimationC");
  GameObject& model = *animation->mainModel;
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  return *animator;
}

using DialogueControl = PickCheckPoint::DialogueControl;

GAME_REGISTER(DialogueControl) {
  type.Field("DialogueStatment", &DialogueControl::DialogueStatment).Field("Speaker", &DialogueControl::Speaker);
}

// The field i is registered too, so content can set the starting line. NextDialogue has no caller
// in this file and is reached by its registered name.
GAME_REGISTER(PickCheckPoint) {
  type.Field("GameManage", &PickCheckPoint::GameManage)
      .Field("NectCheckPoint", &PickCheckPoint::NectCheckPoint)
      .Field("dialogue", &PickCheckPoint::dialogue)
      .Field("CheckTrigg", &PickCheckPoint::CheckTrigg)
      .Field("DialoguePanel", &PickCheckPoint::DialoguePanel)
      .Field("DialogueText", &PickCheckPoint::DialogueText)
      .Field("i", &PickCheckPoint::i)
      .Field("AnimationPlay", &PickCheckPoint::AnimationPlay)
      .Field("positionset", &PickCheckPoint::positionset)
      .Field("OnItems", &PickCheckPoint::OnItems)
      .Field("OffItems", &PickCheckPoint::OffItems)
      .Field("Speaker", &PickCheckPoint::Speaker)
      .Field("DialogueSpeaker", &PickCheckPoint::DialogueSpeaker)
      .Op("NextDialogue", &PickCheckPoint::NextDialogue)
      .Op("ItemChange", &PickCheckPoint::ItemChange);
}

}  // namespace game
