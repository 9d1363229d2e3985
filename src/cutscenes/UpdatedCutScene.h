// One camera shot of a level: the shot's camera glides toward a point while it looks at a
// subject, an optional caption is typed out letter by letter with a click per letter, and
// after a hold the shot ends in one of three ways: it hands over to the next shot, it
// starts the level (player placed, mission text shown) or it goes back to the play in the
// middle of a level. The switches of every ending happen behind the hub's dip to black.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class GameManager;

class UpdatedCutScene final : public platform::Component {
  GAME_COMPONENT(UpdatedCutScene)

  // The hub; found in the scene at start-up, whatever the scene data says.
  platform::Ref<GameManager> GM;
  // The shot's camera object.
  platform::Ref<platform::GameObject> Camera;
  // Kept for the scene data; the shot does not read it.
  platform::Ref<platform::GameObject> InitialPoint;
  // Where the camera glides to.
  platform::Ref<platform::GameObject> FinalPoint;
  // Optional: the subject the camera keeps looking at.
  platform::Ref<platform::GameObject> CameraLookAt;
  // Kept for the scene data; the shot does not read them.
  platform::Vec3 Initial;
  platform::Vec3 Final;
  // Seconds: the hold after the caption, and the time constant of the glide.
  float SceneTime = 0;
  // The camera stays where it is (it may still turn toward CameraLookAt).
  bool StillCamera = false;
  // Ending: hand over to MergedScene.
  bool MergeScene = false;
  platform::Ref<platform::GameObject> MergedScene;
  // Ending: start the level.
  bool StartSceneInstruction = false;
  // A shot inside a level: the gameplay cameras stay on, and the ending brings them back.
  bool MiddleScene = false;
  // At the end, the car's camera on.
  bool CarCam = false;
  // At the end, back to the player on foot.
  bool PersonCam = false;
  // With the level start and PersonCam: the mission text box.
  bool ShowInfo = false;
  std::vector<platform::Ref<platform::GameObject>> EnableSt;
  std::vector<platform::Ref<platform::GameObject>> DisableSt;
  std::vector<platform::Ref<platform::GameObject>> EnableEnd;
  std::vector<platform::Ref<platform::GameObject>> DisableEnd;
  // The caption's panel and text; needed only when TextString is not empty.
  platform::Ref<platform::Image> CutScenePanel;
  platform::Ref<platform::Text> CutSceneText;
  // The caption; empty means none.
  std::string TextString;

  // Activates every entry of EnableSt / deactivates every entry of DisableSt.
  void EnableStart();
  void DisableStart();
  // Activates every entry of EnableEnd / deactivates every entry of DisableEnd.
  void EnableLast();
  void DisableLast();

  // Seconds between two letters of the caption.
  static constexpr float kLetterWait = 0.04f;
  // The wait after the start of the dip to black: the switches land behind full cover.
  static constexpr float kBehindBlack = 1.0f;

  void Start() override;
  void Update() override;

 private:
  friend struct UpdatedCutSceneRegistration;

  // The shot's steps: start lists, caption, hold, ending.
  platform::Routine SceneEndFade();
  // SceneEndFade started by name.
  void StartSceneEndFade();
  void ApplyStartLists();
  void ApplyEndLists();
};

}  // namespace game
