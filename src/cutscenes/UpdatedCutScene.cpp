#include "cutscenes/UpdatedCutScene.h"

#include <cstddef>

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;
using platform::Ref;

namespace {

void SetAll(const std::vector<Ref<GameObject>>& list, bool active) {
  for (const Ref<GameObject>& entry : list) entry->SetActive(active);
}

// Bytes of the UTF-8 character that starts with `lead`: a caption is typed a whole
// character at a time, so an accented letter never shows half-written.
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void UpdatedCutScene::EnableStart() { SetAll(EnableSt, true); }
void UpdatedCutScene::DisableStart() { SetAll(DisableSt, false); }
void UpdatedCutScene::EnableLast() { SetAll(EnableEnd, true); }
void UpdatedCutScene::DisableLast() { SetAll(DisableEnd, false); }

void UpdatedCutScene::ApplyStartLists() {
  EnableStart();
  DisableStart();
}

void UpdatedCutScene::ApplyEndLists() {
  EnableLast();
  DisableLast();
}

void UpdatedCutScene::Start() {
  GM = platform::FindObjectOfType<GameManager>();
  // An opening shot has the screen to itself; a shot inside a level plays over the game.
  if (!MiddleScene) {
    GM->MainCamera->gameObject().SetActive(false);
    GM->CarCamera->SetActive(false);
  }
  StartSceneEndFade();
}

void UpdatedCutScene::StartSceneEndFade() { StartRoutine(SceneEndFade()); }

void UpdatedCutScene::Update() {
  if (CameraLookAt) Camera->LookAt(*CameraLookAt);
  if (StillCamera) return;
  // The camera covers this frame's share of what is left of the way, so it slows as it
  // arrives: about 63 % of the way in SceneTime seconds. No time at all is a jump.
  const float share =
      SceneTime == 0 ? 1.0f : platform::Clamp01(platform::Time::deltaTime() / SceneTime);
  Camera->SetPosition(platform::Lerp(Camera->position(), FinalPoint->position(), share));
}

platform::Routine UpdatedCutScene::SceneEndFade() {
  ApplyStartLists();
  if (!TextString.empty()) {
    CutSceneText->text = "";
    CutScenePanel->gameObject().SetActive(true);
    std::size_t letter = 0;  // where the next letter starts in TextString
    while (letter < TextString.size()) {
      const std::size_t length = CharacterLength(static_cast<unsigned char>(TextString[letter]));
      CutSceneText->text += TextString.substr(letter, length);
      letter += length;
      GM->ButtonClickSound();
      co_await platform::WaitSeconds{kLetterWait};
    }
  }
  co_await platform::WaitSeconds{SceneTime};
  if (!TextString.empty()) {
    CutScenePanel->gameObject().SetActive(false);
    CutSceneText->text = "";
  }

  if (MergeScene) {
    GM->ImageFade();
    co_await platform::WaitSeconds{kBehindBlack};
    MergedScene->SetActive(true);
    ApplyEndLists();
    platform::Destroy(gameObject());
  } else if (StartSceneInstruction) {
    GM->ImageFade();
    co_await platform::WaitSeconds{kBehindBlack};
    ApplyEndLists();
    Camera->SetActive(false);
    if (PersonCam) {
      GM->PlayerPosiTion();
      if (ShowInfo) GM->ShowInfoBox();
      ApplyEndLists();
      platform::Destroy(gameObject());
    }
    if (CarCam) {
      GM->CarCamera->SetActive(true);
      ApplyEndLists();
      platform::Destroy(gameObject());
    }
    // Without either camera flag the shot's object stays: the level's content takes over.
    ApplyEndLists();
  } else if (MiddleScene) {
    GM->ImageFade();
    co_await platform::WaitSeconds{kBehindBlack};
    if (PersonCam) GM->MainCamera->gameObject().SetActive(true);
    if (CarCam) GM->CarCamera->SetActive(true);
    ApplyEndLists();
    platform::Destroy(gameObject());
  }
  // No ending flag: the shot stays as it is and its camera glides on.
}

struct UpdatedCutSceneRegistration {
  static void AddPrivate(platform::TypeBuilder<UpdatedCutScene>& type) {
    type.Op("SceneEndFade", &UpdatedCutScene::StartSceneEndFade);
  }
};

GAME_REGISTER(UpdatedCutScene) {
  type.Field("GM", &UpdatedCutScene::GM)
      .Field("Camera", &UpdatedCutScene::Camera)
      .Field("InitialPoint", &UpdatedCutScene::InitialPoint)
      .Field("FinalPoint", &UpdatedCutScene::FinalPoint)
      .Field("CameraLookAt", &UpdatedCutScene::CameraLookAt)
      .Field("Initial", &UpdatedCutScene::Initial)
      .Field("Final", &UpdatedCutScene::Final)
      .Field("SceneTime", &UpdatedCutScene::SceneTime)
      .Field("StillCamera", &UpdatedCutScene::StillCamera)
      .Field("MergeScene", &UpdatedCutScene::MergeScene)
      .Field("MergedScene", &UpdatedCutScene::MergedScene)
      .Field("StartSceneInstruction", &UpdatedCutScene::StartSceneInstruction)
      .Field("MiddleScene", &UpdatedCutScene::MiddleScene)
      .Field("CarCam", &UpdatedCutScene::CarCam)
      .Field("PersonCam", &UpdatedCutScene::PersonCam)
      .Field("ShowInfo", &UpdatedCutScene::ShowInfo)
      .Field("EnableSt", &UpdatedCutScene::EnableSt)
      .Field("DisableSt", &UpdatedCutScene::DisableSt)
      .Field("EnableEnd", &UpdatedCutScene::EnableEnd)
      .Field("DisableEnd", &UpdatedCutScene::DisableEnd)
      .Field("CutScenePanel", &UpdatedCutScene::CutScenePanel)
      .Field("CutSceneText", &UpdatedCutScene::CutSceneText)
      .Field("TextString", &UpdatedCutScene::TextString)
      .Op("EnableStart", &UpdatedCutScene::EnableStart)
      .Op("DisableStart", &UpdatedCutScene::DisableStart)
      .Op("EnableLast", &UpdatedCutScene::EnableLast)
      .Op("DisableLast", &UpdatedCutScene::DisableLast);
  UpdatedCutSceneRegistration::AddPrivate(type);
}

}  // namespace game
