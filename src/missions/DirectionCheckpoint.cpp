// Route checkpoint. Entry on foot runs the task at once, or offers ActionButton and runs it
// on the press; entry by car runs the car blocks (advance now, caption stop or quick stop,
// finish by car), each only when its flag is set.
//
// Timing rests on the runtime's timed calls and removals: a removal takes effect at the end
// of the frame, so calls already due in that frame still run (a quick car stop gets the
// player out at 1 s in the very frame the checkpoint advances), while calls scheduled on
// a checkpoint that has gone never run (with Justtrigger a car stop's own calls are lost,
// the hub's "UnFreezPlayerCar" is not). Calls due at the same moment run in the order they
// were scheduled, which fixes the order at 4 s of a faded action: cover off, controls
// back, next step.
#include "missions/DirectionCheckpoint.h"

#include <stdexcept>
#include <string>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/LevelTable.h"
#include "levelcontrol/PlayerActive.h"
#include "levelcontrol/StepHint.h"
#include "missions/CarInteraction.h"
#include "missions/TriggerScript.h"
#include "platform/media/Audio.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

constexpr float kActionFadeOn = 1.0f;
constexpr float kActionPropSwitch = 3.0f;
constexpr float kActionDone = 4.0f;
constexpr float kQuickDone = 1.0f;
constexpr float kQuickControlsBack = 1.5f;
constexpr float kLongDone = 5.0f;
constexpr float kFinishOnFootRemoval = 1.0f;
constexpr float kCaptionDelay = 1.0f;
constexpr float kCaptionStopSwitch = 3.0f;
constexpr float kCaptionStopDone = 4.0f;
constexpr float kQuickStopDone = 1.0f;
constexpr float kCarFinishDrop = 1.0f;
constexpr float kCarFinishSequence = 1.3f;
constexpr float kCarFinishRemoval = 5.0f;
constexpr int kMarkerChildren = 3;

template <class T>
T& OnHub(const GameManager& hub, const char* what) {
  auto* found = hub.GetComponent<T>();
  if (found == nullptr) throw std::runtime_error(std::string("the hub's object has no ") + what);
  return *found;
}

GameObject& MarkerChild(const GameObject& checkpoint, int index) {
  if (index >= checkpoint.childCount()) {
    throw std::out_of_range("checkpoint '" + Describe(checkpoint) + "' has no marker child " + std::to_string(index));
  }
  return *checkpoint.children()[static_cast<size_t>(index)];
}

}  // namespace

// --- Entry and exit ------------------------------------------------------------------

void DirectionCheckpoint::OnEnable() { StepHint::MarkerShown(gameObject()); }

void DirectionCheckpoint::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.CompareTag("Player")) PlayerEntered(entering);
  if (entering.CompareTag("PlayerCar")) CarEntered();
}

void DirectionCheckpoint::PlayerEntered(GameObject& player) {
  Player = &player;
  if (Justtrigger) f_NextParticle();
  if (ActionButton) {
    ActionButton->gameObject().SetActive(true);
    StepHint::Offer(EnterCar ? HintKind::GetIn : HintKind::Action, gameObject());
    // Added on every entry and never taken off: leaving and coming back before the press
    // makes one press run the task twice.
    ActionButton->AddListener(*this, [this] { CheckPointTask(); });
  } else {
    CheckPointTask();
  }
  if (JoystickOff) GM->HideGameGUI();
}

void DirectionCheckpoint::CarEntered() {
  if (Justtrigger) f_NextParticle();
  if (OnObject) {
    GM->FreezPlayerCar();
    if (Fadetextbool) {
      f_FadeOn();
      Invoke("f_FadeOff", kCaptionStopDone);
      Invoke("ItemChange", kCaptionStopSwitch);
      Invoke("f_NextParticle", kCaptionStopDone);
      GM->Invoke("UnFreezPlayerCar", kCaptionStopSwitch);
    } else {
      GM->ImageFade();
      Invoke("ItemChange", kQuickStopDone);
      GM->Invoke("UnFreezPlayerCar", kQuickStopDone);
      Invoke("f_NextParticle", kQuickStopDone);
      if (ExitCar) Invoke("DropWait", kQuickStopDone);
    }
  }
  if (Success) {
    GM->FreezPlayerCar();
    GM->ImageFade();
    Invoke("DropWait", kCarFinishDrop);
    OnHub<TriggerScript>(*GM, "TriggerScript").Invoke("StayinParking", kCarFinishSequence);
    HideMarker();
    platform::Destroy(gameObject(), kCarFinishRemoval);
  }
}

void DirectionCheckpoint::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
}

// --- The task ------------------------------------------------------------------------

void DirectionCheckpoint::CheckPointTask() {
  StepHint::Done(gameObject());
  if (SetRotation) Player->SetRotation(gameObject().rotation());
  if (ChangePlayerPosition) {
    Player->SetPosition(ChangePlayerPosition->position());
    Player->SetRotation(ChangePlayerPosition->rotation());
  }
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  if (ActionAnim) {
    ActionPath();
  } else if (BrushAnim) {
    LongActionPath();
  } else if (Success) {
    FinishOnFootPath();
  } else {
    if (OnObject) ItemChange();
    f_NextParticle();
  }
}

void DirectionCheckpoint::ActionPath() {
  if (EatSound) PlayOnce(*Player, EatSound);
  platform::Animator& animator = ModelAnimator();
  animator.Play(ActionAnim.name);
  if (FadeOn) {
    GM->HideGameGUI();
    Invoke("f_FadeOn", kActionFadeOn);
    Invoke("f_FadeOff", kActionDone);
    if (!JoystickOff) GM->Invoke("ShowGameGUI", kActionDone);
    Invoke("f_NextParticle", kActionDone);
    if (OnObject) Invoke("ItemChange", kActionPropSwitch);
    SwitchModelForLevel();
    return;
  }
  if (ChangeAnimatorLayer) {
    animator.SetLayerWeight(1, 1.0f);
  } else {
    animator.SetLayerWeight(1, 0.0f);
    animator.SetLayerWeight(2, 0.0f);
  }
  GM->HideGameGUI();
  if (!JoystickOff) GM->Invoke("ShowGameGUI", kQuickControlsBack);
  Invoke("f_NextParticle", kQuickDone);
  if (OnObject) Invoke("ItemChange", kQuickDone);
  if (EnterCar) OnHub<CarInteraction>(*GM, "CarInteraction").CarEnter();
}

void DirectionCheckpoint::LongActionPath() {
  auto* effect = GetComponent<platform::ParticleEffect>();
  if (effect == nullptr) throw std::runtime_error("checkpoint '" + Describe(gameObject()) + "' has no ParticleEffect");
  effect->Stop();
  for (int i = 0; i < kMarkerChildren; ++i) MarkerChild(gameObject(), i).SetActive(false);
  ModelAnimator().Play(BrushAnim.name);
  GM->HideGameGUI();
  // The long action always brings the controls back, whatever JoystickOff says.
  GM->Invoke("ShowGameGUI", kLongDone);
  Invoke("f_NextParticle", kLongDone);
  ItemChange();
}

void DirectionCheckpoint::FinishOnFootPath() {
  OnHub<TriggerScript>(*GM, "TriggerScript").StayinParking();
  HideMarker();
  platform::Destroy(gameObject(), kFinishOnFootRemoval);
}

// In the levels whose row names a model the faded action is where the player changes
// clothes: the driven model switches at once, while the visible models are swapped by
// OnItems / OffItems at 3 s, behind the blackout.
void DirectionCheckpoint::SwitchModelForLevel() {
  const int model = LevelAt(GM->ID).fadedActionModel;
  if (model != kNoModelSwitch) OnHub<PlayerActive>(*GM, "PlayerActive").ChangeModel(model);
}

// --- Operations ----------------------------------------------------------------------

void DirectionCheckpoint::ItemChange() {
  for (const auto& item : OnItems) item->SetActive(true);
  for (const auto& item : OffItems) item->SetActive(false);
}

void DirectionCheckpoint::f_NextParticle() {
  NextParticle->SetActive(true);
  platform::Destroy(gameObject());
}

void DirectionCheckpoint::f_FadeOn() {
  GM->FadeImage->gameObject().SetActive(true);
  if (!Fadetextbool) return;
  Invoke("ShowFadetext", kCaptionDelay);
  GameManager::Instance->FadeWalaText->text = FadetextStatment;
}

void DirectionCheckpoint::f_FadeOff() {
  GM->FadeImage->gameObject().SetActive(false);
  OffFadeText();
}

void DirectionCheckpoint::ShowFadetext() {
  GameManager::Instance->FadeWalaText->gameObject().SetActive(true);
  if (WashSound) PlayOnce(gameObject(), WashSound);
}

void DirectionCheckpoint::DropWait() { OnHub<CarInteraction>(*GM, "CarInteraction").CarExit(DropValue); }

void DirectionCheckpoint::OffFadeText() {
  if (!Fadetextbool) return;
  platform::Text& caption = *GameManager::Instance->FadeWalaText;
  caption.gameObject().SetActive(false);
  caption.text = "";
}

// --- Helpers -------------------------------------------------------------------------

void DirectionCheckpoint::HideMarker() {
  auto* effect = GetComponent<platform::ParticleEffect>();
  if (effect == nullptr) throw std::runtime_error("checkpoint '" + Describe(gameObject()) + "' has no ParticleEffect");
  effect->Stop(true);
  for (int i = 0; i < kMarkerChildren; ++i) MarkerChild(gameObject(), i).SetActive(false);
}

platform::Animator& DirectionCheckpoint::ModelAnimator() const {
  GameObject& model = *mainModel;
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  return *animator;
}

void DirectionCheckpoint::PlayOnce(GameObject& object, const platform::AudioClip& clip) {
  auto* source = object.GetComponent<platform::AudioSource>();
  if (source == nullptr) {
    platform::LogError("'" + Describe(object) + "' has no AudioSource for '" + clip.name + "'");
    return;
  }
  source->PlayOneShot(clip, 1.0f);
}

// --- Registry ------------------------------------------------------------------------

GAME_REGISTER(DirectionCheckpoint) {
  type.Field("GM", &DirectionCheckpoint::GM)
      .Field("FadeOn", &DirectionCheckpoint::FadeOn)
      .Field("Fadetextbool", &DirectionCheckpoint::Fadetextbool)
      .Field("OnObject", &DirectionCheckpoint::OnObject)
      .Field("Justtrigger", &DirectionCheckpoint::Justtrigger)
      .Field("Success", &DirectionCheckpoint::Success)
      .Field("ChangeAnimatorLayer", &DirectionCheckpoint::ChangeAnimatorLayer)
      .Field("EnterCar", &DirectionCheckpoint::EnterCar)
      .Field("ExitCar", &DirectionCheckpoint::ExitCar)
      .Field("SetRotation", &DirectionCheckpoint::SetRotation)
      .Field("JoystickOff", &DirectionCheckpoint::JoystickOff)
      .Field("DropValue", &DirectionCheckpoint::DropValue)
      .Field("NextParticle", &DirectionCheckpoint::NextParticle)
      .Field("Player", &DirectionCheckpoint::Player)
      .Field("mainModel", &DirectionCheckpoint::mainModel)
      .Field("ChangePlayerPosition", &DirectionCheckpoint::ChangePlayerPosition)
      .Field("OnItems", &DirectionCheckpoint::OnItems)
      .Field("OffItems", &DirectionCheckpoint::OffItems)
      .Field("ActionAnim", &DirectionCheckpoint::ActionAnim)
      .Field("BrushAnim", &DirectionCheckpoint::BrushAnim)
      .Field("ActionButton", &DirectionCheckpoint::ActionButton)
      .Field("FadetextStatment", &DirectionCheckpoint::FadetextStatment)
      .Field("EatSound", &DirectionCheckpoint::EatSound)
      .Field("WashSound", &DirectionCheckpoint::WashSound)
      .Op("CheckPointTask", &DirectionCheckpoint::CheckPointTask)
      .Op("ItemChange", &DirectionCheckpoint::ItemChange)
      .Op("f_NextParticle", &DirectionCheckpoint::f_NextParticle)
      .Op("f_FadeOn", &DirectionCheckpoint::f_FadeOn)
      .Op("f_FadeOff", &DirectionCheckpoint::f_FadeOff)
      .Op("ShowFadetext", &DirectionCheckpoint::ShowFadetext)
      .Op("DropWait", &DirectionCheckpoint::DropWait)
      .Op("OffFadeText", &DirectionCheckpoint::OffFadeText);
}

}  // namespace game
