// A dialogue stop: one step of a level's chain where the player talks with someone. On
// entry the controls go, the dialogue panel opens with the line on display, and the stop
// registers itself with the hub (TriggerParticle), whose DialogueCheck (the panel's
// next-line control) calls NextDialogue. After the last line the panel closes, the
// controls come back and the stop activates the next step, or, without one, starts the
// level success sequence; then it removes itself.
//
// Its object carries the trigger volume and at least three marker children (0, 1 and 2),
// switched off on entry.
//
// Who speaks: the panel's name line (DialogueSpeaker) shows the line's own Speaker, or the
// stop's Speaker when the line names none; with no name at all the name line is hidden,
// so the panel never shows an empty name.
#pragma once

#include <string>
#include <vector>

#include "platform/media/Animation.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class PickCheckPoint final : public platform::Component {
  GAME_COMPONENT(PickCheckPoint)

  // One line of the conversation.
  struct DialogueControl {
    GAME_RECORD(DialogueControl)
    // Shown exactly as written.
    std::string DialogueStatment;
    // Optional: who says this line, when it is not the stop's Speaker (the player's own
    // lines, say).
    std::string Speaker;
  };

  // The level-control hub.
  platform::Ref<GameManager> GameManage;
  // Optional: the next step of the level; without it the conversation ends the level.
  platform::Ref<platform::GameObject> NectCheckPoint;
  // The lines, in order; at least one.
  std::vector<DialogueControl> dialogue;
  // Kept for the content; not read here.
  platform::AudioClip CheckTrigg;
  // The dialogue panel, shown during the conversation.
  platform::Ref<platform::Image> DialoguePanel;
  // The object whose Text shows the current line.
  platform::Ref<platform::GameObject> DialogueText;
  // Index of the line on display.
  int i = 0;
  // Optional, only tested for presence: the player model talks during the conversation.
  platform::AnimationClip AnimationPlay;
  // On entry, turn the entering object to this stop's rotation.
  bool positionset = false;
  // Switched on, then off, on entry.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // Optional: the person the player talks with here, named over each of their lines.
  std::string Speaker;
  // Optional: the object whose Text is the panel's name line over the line on display.
  platform::Ref<platform::GameObject> DialogueSpeaker;

  // Shows the next line, or after the last one ends the conversation.
  void NextDialogue();
  // Every OnItems entry on, then every OffItems entry off.
  void ItemChange();

  // The marker is up: the first-time walking hint may come.
  void OnEnable() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void ShowLine();
  // The name line: the speaker of the line on display, hidden when nobody is named.
  void ShowSpeaker(const DialogueControl& line);
  platform::GameObject& ButtonSet() const;
  // The Animator of the player's visible model (the hub player's PlayerAnimationC model).
  platform::Animator& PlayerModelAnimator() const;
};

}  // namespace game
