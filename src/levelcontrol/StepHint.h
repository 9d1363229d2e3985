// First-time hints on the play screen: the first time the player meets each kind of step, a
// short line at the top of the screen says what to do there ("Walk into the glowing ring",
// "Press the action button", "Tap Next to hear the next line"). Each kind is taught once per
// device, not once per level: that it was shown is saved with the progress (one settings
// key per kind), so it stays taught across levels and restarts until the progress is
// erased.
//
// The steps tell the hint what happens to them: a marker that comes on (walking or driving,
// decided by which controls the player has when the hint can show), a task offered now (the
// action button, getting into the car, a conversation), a task done. A hint goes by itself
// after ShowSeconds of game time, as soon as its step is done or gone, and gives way to the
// hint of a newer step. The box never takes the pointer and is hidden while one of the
// hub's boxes (mission, pause, success, failed) is up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

enum class HintKind { Walk, Drive, Action, GetIn, Talk };

class StepHint final : public platform::Component {
  GAME_COMPONENT(StepHint)

  // The hint of the running gameplay scene (set when its object wakes up); empty without one.
  static inline platform::Ref<StepHint> Instance;

  // The box, shown while a hint is up, and the text in it.
  platform::Ref<platform::GameObject> HintBox;
  platform::Ref<platform::Text> HintText;
  // How long a hint stays up, in seconds of game time.
  float ShowSeconds = 5.0f;
  // What each kind says; an empty text teaches nothing for that kind.
  std::string WalkText = "Walk into the glowing ring";
  std::string DriveText = "Drive through the glowing ring";
  std::string ActionText = "Press the action button";
  std::string GetInText = "Press the action button to get into the car";
  std::string TalkText = "Tap Next to hear the next line";

  // A step's marker came on. As soon as the player has the joystick (on foot) or the
  // car's dashboard (driving), the walking or the driving hint, when not yet taught.
  static void MarkerShown(platform::GameObject& step);
  // `step` offers its task now: the hint of `kind`, when not yet taught.
  static void Offer(HintKind kind, platform::GameObject& step);
  // `step`'s task was done: its hint, if up, goes.
  static void Done(const platform::GameObject& step);

  // The settings key that records that `kind` was taught ("HintWalk", ...).
  static std::string_view KeyOf(HintKind kind);
  // True once the hint of `kind` has been shown on this device.
  static bool Taught(HintKind kind);

  // The kind on display, if any (shown or held back under a box).
  std::optional<HintKind> Showing() const { return showing_; }

  void Awake() override;
  void Update() override;

 private:
  void Show(HintKind kind, platform::GameObject& step);
  void Hide();
  const std::string& TextOf(HintKind kind) const;
  // Which kind a marker asks for now: walking with the joystick shown, driving with the
  // dashboard shown, nothing while the player has neither.
  static std::optional<HintKind> MarkerKindNow();
  // True while one of the hub's boxes is over the game.
  static bool BoxUp();

  platform::Ref<platform::GameObject> pendingMarker_;
  platform::Ref<platform::GameObject> step_;
  std::optional<HintKind> showing_;
  float shownFor_ = 0.0f;
};

}  // namespace game
