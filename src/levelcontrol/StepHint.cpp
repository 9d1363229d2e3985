// First-time hints. The steps call the static entry points from inside their own trigger
// and click callbacks, so nothing here may fail into them: every reference is tested, and
// a hint box that the content leaves incomplete switches the hints off with one error line
// when the scene starts.
#include "levelcontrol/StepHint.h"

#include "levelcontrol/GameManager.h"
#include "platform/scene/Registration.h"
#include "platform/services/SettingsStore.h"

namespace game {

using platform::GameObject;

namespace {

bool Shown(const platform::Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

template <class T>
bool Shown(const platform::Ref<T>& part) {
  return part && part->gameObject().activeInHierarchy();
}

}  // namespace

std::string_view StepHint::KeyOf(HintKind kind) {
  switch (kind) {
    case HintKind::Walk: return "HintWalk";
    case HintKind::Drive: return "HintDrive";
    case HintKind::Action: return "HintAction";
    case HintKind::GetIn: return "HintGetIn";
    case HintKind::Talk: return "HintTalk";
  }
  return "HintWalk";
}

bool StepHint::Taught(HintKind kind) { return platform::SettingsStore::Current().GetInt(KeyOf(kind)) != 0; }

void StepHint::MarkerShown(GameObject& step) {
  if (StepHint* hint = Instance.Get()) hint->pendingMarker_ = &step;
}

void StepHint::Offer(HintKind kind, GameObject& step) {
  if (StepHint* hint = Instance.Get()) hint->Show(kind, step);
}

void StepHint::Done(const GameObject& step) {
  StepHint* hint = Instance.Get();
  if (hint == nullptr) return;
  if (hint->step_.Get() == &step) hint->Hide();
  if (hint->pendingMarker_.Get() == &step) hint->pendingMarker_.Reset();
}

void StepHint::Awake() {
  if (!HintBox || !HintText) {
    platform::LogError("StepHint on '" + Describe(gameObject()) + "': HintBox and HintText must be set; no hints");
    return;
  }
  Instance = this;
  HintBox->SetActive(false);
  HintText->text = "";
}

void StepHint::Update() {
  if (showing_) {
    shownFor_ += platform::Time::deltaTime();
    if (shownFor_ >= ShowSeconds || !Shown(step_)) Hide();
  }
  if (showing_ && HintBox) HintBox->SetActive(!BoxUp());
  if (showing_ || !pendingMarker_) return;
  if (!Shown(pendingMarker_)) {
    pendingMarker_.Reset();
    return;
  }
  // Held until the player can act on it; then taught or not, the marker has had its turn.
  if (const std::optional<HintKind> kind = MarkerKindNow()) {
    GameObject& step = *pendingMarker_;
    pendingMarker_.Reset();
    Show(*kind, step);
  }
}

void StepHint::Show(HintKind kind, GameObject& step) {
  // A step that offers its task has been reached: its marker's walking hint is moot.
  if (pendingMarker_.Get() == &step) pendingMarker_.Reset();
  if (Taught(kind) || TextOf(kind).empty() || !HintBox || !HintText) return;
  platform::SettingsStore::Current().SetInt(KeyOf(kind), 1);
  HintText->text = TextOf(kind);
  HintBox->SetActive(!BoxUp());
  showing_ = kind;
  step_ = &step;
  shownFor_ = 0.0f;
}

void StepHint::Hide() {
  showing_.reset();
  step_.Reset();
  if (HintBox) HintBox->SetActive(false);
  if (HintText) HintText->text = "";
}

const std::string& StepHint::TextOf(HintKind kind) const {
  switch (kind) {
    case HintKind::Walk: return WalkText;
    case HintKind::Drive: return DriveText;
    case HintKind::Action: return ActionText;
    case HintKind::GetIn: return GetInText;
    case HintKind::Talk: return TalkText;
  }
  return WalkText;
}

std::optional<HintKind> StepHint::MarkerKindNow() {
  const GameManager* hub = GameManager::Instance.Get();
  if (hub == nullptr || BoxUp()) return std::nullopt;
  if (Shown(hub->Joystick)) return HintKind::Walk;
  if (Shown(hub->CarCanvas)) return HintKind::Drive;
  return std::nullopt;
}

bool StepHint::BoxUp() {
  const GameManager* hub = GameManager::Instance.Get();
  if (hub == nullptr) return false;
  return Shown(hub->InfoBox) || Shown(hub->PauseBox) || Shown(hub->SuccessBox) || Shown(hub->FailedBox) ||
         Shown(hub->RateBox) || Shown(hub->FinalPopup) || Shown(hub->popupback);
}

GAME_REGISTER(StepHint) {
  type.Field("HintBox", &StepHint::HintBox)
      .Field("HintText", &StepHint::HintText)
      .Field("ShowSeconds", &StepHint::ShowSeconds)
      .Field("WalkText", &StepHint::WalkText)
      .Field("DriveText", &StepHint::DriveText)
      .Field("ActionText", &StepHint::ActionText)
      .Field("GetInText", &StepHint::GetInText)
      .Field("TalkText", &StepHint::TalkText);
}

}  // namespace game
