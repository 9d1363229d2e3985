// The cash machine: the player walks up to it, presses the action button, types a PIN of
// four characters on the machine's keypad, then an amount, and confirms. Any four
// characters pass as the PIN and any amount (an empty one too) is paid out; the level's
// props then switch to their after-withdrawal state, the next step comes on and the
// machine's step removes itself. No saved value changes.
//
// The keypad's keys are buttons of the content bound to the operations below. The PIN and
// the amount live only in the texts of their two input fields. The PIN field is always a
// masked entry (one mask character a digit): the PIN never shows on screen, in a scene
// dump, in the log or in the settings store.
#pragma once

#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class AtmSystem final : public platform::Component {
  GAME_COMPONENT(AtmSystem)

  // Switched on when the withdrawal completes.
  platform::Ref<platform::GameObject> NextParticle;
  // Set by the component: the player, remembered on entering the volume.
  platform::Ref<platform::GameObject> Player;
  // All switched on, then OffItems all off, when the withdrawal completes.
  std::vector<platform::Ref<platform::GameObject>> OnItems;
  std::vector<platform::Ref<platform::GameObject>> OffItems;
  // The on-screen action button; the machine opens only through it.
  platform::Ref<platform::Button> ActionButton;
  // The machine's screen; the content shows its PIN page when it opens.
  platform::Ref<platform::GameObject> ATMPanel;
  // The PIN page, hidden once the PIN is accepted.
  platform::Ref<platform::GameObject> CodePanel;
  // The notice that the PIN was accepted, shown for 1 s.
  platform::Ref<platform::GameObject> PinAccepted;
  // The amount page.
  platform::Ref<platform::GameObject> WithDrawMoneyPanel;
  // The notice that the withdrawal succeeded, shown for 1 s.
  platform::Ref<platform::GameObject> SuccessfulWidthraw;
  // The PIN typed so far (masked).
  platform::Ref<platform::InputField> CodeField;
  // The amount typed so far.
  platform::Ref<platform::InputField> MoneyField;
  // Shown when a PIN of other than four characters is confirmed.
  platform::Ref<platform::Text> ErrorMessage;
  // Kept for the content; not read here.
  platform::Ref<platform::Text> CodeSuccess;

  // PIN keypad: a digit (the click, then the digit unless four are there), delete,
  // confirm, cancel.
  void ButtonCode(int num);
  void ClearButton();
  void EnterButton();
  void CancleButton();
  // Amount keypad: a digit (the click, then the digit, no limit), delete, confirm, cancel
  // (empties the amount; the page stays).
  void ButtonMoneyCode(int num);
  void ClearMoneyButton();
  void WithDrawEnterButton();
  void CancleMoneyButton();

  // 1 s after the PIN is accepted: the notice goes, the amount page comes.
  platform::Routine WithDrawMoney();
  // 1 s after the amount is confirmed: the machine closes, the level goes on and this
  // step removes itself.
  platform::Routine SuccessfullWithDraw();
  // The two routines started by name.
  void StartWithDrawMoney();
  void StartSuccessfullWithDraw();

  // The PIN field shows only its mask, whatever the content set (before any key can be
  // pressed: the machine opens only from its volume).
  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  // The action button's handler: the machine opens, the controls go.
  void AtmTask();
};

}  // namespace game
