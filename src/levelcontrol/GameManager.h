// The level-control hub of the gameplay scene: it starts the stored current level (level
// content, player and car placement, mission text, player model), shows and hides the
// on-screen controls, owns the play screen's boxes, the success camera, the car's brake
// and siren, the click sound and the screen fades, and turns a level's success or failure
// into saved progress and scene changes. Mission components reach it through
// GameManager::Instance or a scene-data reference and call its operations directly or as
// timed calls by name.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/Audio.h"
#include "platform/media/Camera.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager final : public platform::Component {
  GAME_COMPONENT(GameManager)

  // The hub of the running gameplay scene, set at its start-up. A weak reference: once
  // that scene is gone it reads as empty rather than pointing at a removed hub.
  static inline platform::Ref<GameManager> Instance;

  // Current level ID, 0 to 34; fixed for the life of the scene once start-up has run.
  int ID = 0;
  // Siren state, 0 (off) or 1 (on), toggled by ChnagePoliceSiren.
  int SirenValue = 0;
  // Each level's content root, indexed by level ID.
  std::vector<platform::Ref<platform::GameObject>> Levels;
  // The player's start pose per level, indexed by level ID.
  std::vector<platform::Ref<platform::GameObject>> PlayerSpawnPosition;
  // On-screen button sets; the level table picks entry 0 or 1.
  std::vector<platform::Ref<platform::GameObject>> CfppButtons;
  // Car start points; entries 0, 1, 2 and 4 are used.
  std::vector<platform::Ref<platform::GameObject>> CarStartPosition;
  // Environment pieces; level 4 switches on entry 5.
  std::vector<platform::Ref<platform::GameObject>> OffEnvObjects;
  // The player character on foot.
  platform::Ref<platform::GameObject> Player;
  // The player's car, with a Rigidbody and the siren's AudioSource.
  platform::Ref<platform::GameObject> PlayerVehicle;
  platform::Ref<platform::GameObject> Joystick;
  platform::Ref<platform::GameObject> TrackPad;
  // The dialogue checkpoint the player stands at (written by the dialogue stops).
  platform::Ref<platform::GameObject> TriggerParticle;
  // The third-person camera; its object carries the FollowCamera.
  platform::Ref<platform::Camera> MainCamera;
  platform::Ref<platform::GameObject> CarCamera;
  platform::Ref<platform::Camera> CutSceneCam;
  platform::Ref<platform::Image> SuccessBox;
  platform::Ref<platform::Image> FailedBox;
  platform::Ref<platform::Image> PauseBox;
  platform::Ref<platform::Image> RateBox;
  platform::Ref<platform::Image> InfoBox;
  platform::Ref<platform::Image> MiniMap;
  // Full-screen cover that is only switched on and off.
  platform::Ref<platform::Image> FadeImage;
  // Full-screen overlay with a CanvasGroup, faded in and out by ImageFade.
  platform::Ref<platform::Image> FadeCutSceneImage;
  // Dimmed backdrop behind the info, pause and success boxes.
  platform::Ref<platform::Image> popupback;
  // Success panel of the last level.
  platform::Ref<platform::Image> FinalPopup;
  platform::Ref<platform::Image> BannerPanel;
  // Caption that mission components show over the fade cover.
  platform::Ref<platform::Text> FadeWalaText;
  // The mission text inside the info box.
  platform::Ref<platform::Text> InfoText;
  platform::Ref<platform::Canvas> CarCanvas;
  platform::Ref<platform::Canvas> ButonsCanvas;
  platform::Ref<platform::Button> CarIn;
  platform::Ref<platform::Button> CarOut;
  platform::Ref<platform::Button> SirenButton;
  platform::AudioClip ButtonSound;
  platform::AudioClip FailSound;

  // --- Level start -----------------------------------------------------------------
  // Puts the player at the level's spawn point and, in car levels, switches the car on
  // and puts it at the level's car slot (position and rotation).
  void PlayerPosiTion();
  // Switches on the level's content, writes its mission text and applies its extras
  // (level 4's environment piece, the follow-camera tuning). Nothing for an ID outside
  // the table.
  void LoadLevel();

  // --- On-screen controls ----------------------------------------------------------
  // Shows the buttons canvas, and the joystick and button set while the player is on foot.
  void ShowCanvas();
  // Hides the buttons canvas, the joystick and the level's button set.
  void HideCanvas();
  // Shows the joystick and the level's button set while the player is on foot.
  void ShowGameGUI();
  // Hides the joystick and the level's button set.
  void HideGameGUI();

  // --- Info, pause and leaving -----------------------------------------------------
  // Back from a cut scene: gameplay camera on, info box and backdrop shown.
  void ShowInfoBox();
  void HideInfoBox();
  // The info box's confirm: game time runs, box gone, controls shown.
  void InfoOK();
  // Pause box shown, controls hidden, game time stopped.
  void Pause();
  // Pause box and backdrop gone, controls shown, game time runs.
  void Resume();
  // Loads the gameplay scene again with the same stored level.
  void Restart();
  // Loads the main menu.
  void Home();

  // --- Level outcome ---------------------------------------------------------------
  // Records the level as completed (same as LevelUP).
  void LevelComplete();
  // The next level becomes current and is opened.
  void LevelUP();
  // Success camera on, gameplay camera off, controls hidden.
  void OnSuccessCam();
  // Success camera off, gameplay camera on.
  void OffSuccessCam();
  // Success box (or, in the last level, the final panel) with its banner; a full-screen
  // ad follows 1.5 s later.
  void ShowSuccessBox();
  // Timed by ShowSuccessBox: the full-screen ad.
  void AdsCode();
  // Goes on: "Loading" (which starts the stored level), or the level selector after the
  // last level.
  void SuccessNext();
  // Stores this level as current again and reloads the gameplay scene.
  void SuccessRestart();
  // Fail sound now, failed box 3 s later.
  void ShowFailedBox();
  // Timed by ShowFailedBox: failed box shown, controls hidden.
  void FailedBox1();
  // Clears the failed box (when its image is enabled), the controls and the car canvas.
  void SkipWindow();
  void SkipYes();
  // Declining the skip brings the failed box back (after the fail sound and 3 s).
  void SkipNO();
  void RateUs();
  void NoRate();

  // --- Car, siren, click -----------------------------------------------------------
  // The car coasts to a stop (drag 5) and its sound stops.
  void FreezPlayerCar();
  // The car's drag goes back to 0.
  void UnFreezPlayerCar();
  // Toggles the siren (the car's audio source) and SirenValue.
  void ChnagePoliceSiren();
  // The click sound, once, at volume 0.1.
  void ButtonClickSound();

  // --- Dialogue --------------------------------------------------------------------
  // The dialogue panel's next-line control: the click, then the next line of the
  // dialogue stop in TriggerParticle. Only the click when no stop is registered, or the
  // registered one is gone (or going at the end of this frame).
  void DialogueCheck();

  // --- Fades -----------------------------------------------------------------------
  // One cover-and-uncover of FadeCutSceneImage: covered after 21 frames, held 1 s,
  // cleared in 21 frames, then inactive.
  void ImageFade();
  // FadeImage shown / hidden.
  void FadeImageOn();
  void FadeImageFalse();

  // --- Hooks -----------------------------------------------------------------------
  // Start-up of the level.
  void Start() override;
  // Watches the back key (pause box) and the N key (level selector).
  void Update() override;
  // Teardown: the success rectangle hidden, the banner strip back.
  void OnDestroy() override;

  // The settings key of the current level.
  const std::string& levelKey() const { return key; }

  // Entry `index` of a content list. An index the list does not hold (or an empty entry)
  // aborts the current callback with one logged error naming the list.
  template <class T>
  static T& Entry(const std::vector<platform::Ref<T>>& list, int index, const char* field) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
      throw std::out_of_range(std::string(field) + " has no entry " + std::to_string(index));
    }
    return *list[static_cast<size_t>(index)];
  }

  // The fade's fixed steps: 21 opacity steps of 0.05, one short wait each, and a 1 s
  // hold at full cover.
  static constexpr int kFadeSteps = 21;
  static constexpr float kFadeStep = 0.05f;
  static constexpr float kFadeStepWait = 0.005f;
  static constexpr float kFadeHold = 1.0f;

 private:
  friend struct GameManagerRegistration;

  // Shows the level's model and hands it to PlayerActive.
  void ChangeModel();
  // Banners of the ad manager, for scene content only.
  void ShowWinBanner();
  void HideBanner();
  // The cover-and-uncover that ImageFade starts.
  platform::Routine fading();

  // The level's on-screen button set.
  platform::GameObject& LevelButtonSet() const;
  // The success camera: the first child of the active player rig.
  platform::GameObject& SuccessCamera() const;
  // The CanvasGroup of the fade overlay.
  platform::CanvasGroup& FadeGroup() const;
  // The car's rigid body and sound source.
  platform::Rigidbody& CarBody() const;
  platform::AudioSource& CarAudio() const;
  // Plays `clip` once on the hub's audio source; a hub without one only logs, so a
  // missing sound never holds up a box.
  void PlaySound(const platform::AudioClip& clip, float volume);


  std::string key = "Level";
};

}  // namespace game
