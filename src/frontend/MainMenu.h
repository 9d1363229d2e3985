// The main menu: play (through the loading panel), the exit prompt on the back key,
// erasing all progress (after the player confirms it in the reset prompt), rating the game
// and the maker's other games. Every operation is bound to a button of the menu.
#pragma once

#include "platform/media/Audio.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class MainMenu final : public platform::Component {
  GAME_COMPONENT(MainMenu)

  // The menu's main canvas; its CanvasGroup locks it while the exit prompt is up.
  platform::Ref<platform::Canvas> MainCanvas;
  // The exit prompt.
  platform::Ref<platform::Canvas> ExitCanvas;
  // Loading panel shown after the play button; it carries a background loader.
  platform::Ref<platform::GameObject> LoadingAfterMenu;
  // The menu's click sound.
  platform::AudioClip ButonClick;
  // A popup that the content shows; the menu only closes it.
  platform::Ref<platform::Image> NotAvailablePopup;
  // The play button, revealed by playWait.
  platform::Ref<platform::GameObject> playButton;
  // Optional: the prompt that asks before the progress is erased. Without it the reset
  // button's AskReset erases at once.
  platform::Ref<platform::Canvas> ResetCanvas;

  // Click sound; shows the exit prompt and locks the main canvas.
  void ShowExitCanvas();
  // Click sound; closes the exit prompt and unlocks the main canvas.
  void NOExit();
  // Click sound; quits the app.
  void YesExit();
  // Click sound; asks for the start ad 0.75 s later and shows the loading panel.
  void PlayLevel();
  // Click sound; erases every saved value (progress and coins).
  void Reset();
  // Click sound; shows the reset prompt and locks the main canvas (no prompt: Reset).
  void AskReset();
  // Click sound; closes the reset prompt and unlocks the main canvas; nothing is erased.
  void NOReset();
  // The reset prompt closed and the main canvas unlocked, then Reset.
  void YesReset();
  // Click sound; opens the game's store page.
  void RateUS();
  // Opens the store's list of the maker's games.
  void MoreGames();
  // Closes the not-available popup.
  void Notavailablepopup();
  // Plays the click sound once at volume 0.1.
  void ButtonClickSound();

  void Start() override;
  // The back key opens the exit prompt (once per press: skipped while it is up); while the
  // reset prompt is up it answers No instead.
  void Update() override;

 private:
  // Reveals the play button after 3 s; available to the content, started by no one.
  platform::Routine playWait();
  void SetMainCanvasInteractable(bool interactable);
  bool ResetPromptShown() const;

  // Set when the back key closed the reset prompt: the same press must not go on to open
  // the exit prompt, so the key is ignored until it is let go.
  bool backKeyUsed_ = false;
};

}  // namespace game
