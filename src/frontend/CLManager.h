// The level selector: one button per level under `levelCanvas`, open up to the highest
// opened level ("SavedLevel"), a marker on that level's button, and the choice of a level
// stored as the current level before the loading scene takes over.
#pragma once

#include <string>
#include <vector>

#include "platform/media/Audio.h"
#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class CLManager final : public platform::Component {
  GAME_COMPONENT(CLManager)

  // The highest opened level, read at start-up.
  int levelID = 0;
  // One picture per level button, by button position.
  std::vector<platform::Sprite> levelIcons;
  // The picture of a locked button.
  platform::Sprite lockImage;
  // Parent of the level buttons: child i is level i's button, whose first child is its
  // current-level marker.
  platform::Ref<platform::GameObject> levelCanvas;
  // The selector's click sound.
  platform::AudioClip clicksound;

  // Click sound; stores an open level as the current level and loads "Loading". A locked
  // (or negative) level only logs.
  void LevelSelect(int selectedLevel);
  // Plays the click sound once at volume 0.8.
  void ButtonClick();

  // Opens the buttons and places the marker.
  void Start() override;
  // The back key returns to the menu.
  void Update() override;

 private:
  std::string levelKey = "Level";
};

}  // namespace game
