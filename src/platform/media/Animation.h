// Animation state: an animation controller (Animator) and a clip player
// (LegacyAnimation). Both hold state only: which state or clips play, their times,
// weights and speeds. The desktop front end reads this state to pose models; nothing here
// draws.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

// A rule of an Animator: "go from `from` to `to` while bool parameter `param` is `value`".
// An empty `from` (or "*") means any state. A trigger (SetTrigger) named `param` also
// satisfies a rule with value true, and is used up when the rule is taken. With `exitTime`
// above 0 the rule also waits until the current state has played that long; such a rule
// with an empty `param` needs nothing else (a one-off move that ends by itself).
struct AnimatorTransition {
  GAME_RECORD(AnimatorTransition)
  std::string from;
  std::string to;
  std::string param;
  bool value = true;
  float exitTime = 0;
};

// An animation controller: a current state out of a fixed list, parameters that game code
// sets and content rules read, and per-layer weights.
class Animator final : public Component {
  GAME_COMPONENT(Animator)

  // Every state the controller knows; Play accepts only these.
  std::vector<std::string> states;
  // The state entered when the component wakes; "" means the first of `states`.
  std::string defaultState;
  // Playback speed: state time advances by game deltaTime x speed.
  float speed = 1;
  // Checked in order after each Update's time step; the first that applies is taken.
  std::vector<AnimatorTransition> transitions;
  // What each layer above the base plays, by layer index (entry 0, the base, is not read):
  // the name of that layer's state. Drawing shows the highest layer at half weight or more
  // that names one over the base layer's state; an empty entry shows nothing of its own.
  std::vector<std::string> layerStates;

  // Parameters. Unknown names read false / 0; setting works while disabled too.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // A one-use flag: it stays set until a transition uses it or ResetTrigger clears it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  // Enters `stateName` with its time at 0. Playing the current state again keeps its time,
  // so game code may call Play every frame. A name not in `states` is logged once per name
  // and ignored.
  void Play(const std::string& stateName);
  // Enters `stateName` (even the current one) with its time at `time` seconds.
  void Play(const std::string& stateName, float time);
  // The current state ("" before the component wakes, when `states` is empty).
  const std::string& currentState() const { return current_; }
  bool IsInState(std::string_view stateName) const { return current_ == stateName; }
  // Seconds of playback (deltaTime x speed) since the current state was entered.
  float stateTime() const { return stateTime_; }

  // Weight of a layer, clamped to 0..1. Layer 0 starts at 1, every other layer at 0.
  // A negative layer is logged and ignored (reads 0).
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;
  // One more than the highest layer that has a weight (at least 1).
  int layerCount() const { return static_cast<int>(layerWeights_.size()); }

  void Awake() override;
  void Update() override;

 private:
  bool IsKnownState(std::string_view name) const;
  bool TransitionApplies(const AnimatorTransition& t) const;
  void ErrorOnce(const std::string& key, const std::string& text);

  std::string current_;
  float stateTime_ = 0;
  bool entered_ = false;  // a state was entered (by Awake or an early Play)
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::set<std::string, std::less<>> triggers_;
  std::vector<float> layerWeights_{1.0f};
  std::set<std::string, std::less<>> warned_;
};

// A clip a LegacyAnimation can play.
struct AnimationClipEntry {
  GAME_RECORD(AnimationClipEntry)
  std::string name;
  float length = 1;  // seconds at speed 1
  bool loop = false;
};

// An operation called when clip `clip` passes `time` seconds (once per pass; a looping clip
// passes it once per loop).
struct AnimationEventEntry {
  GAME_RECORD(AnimationEventEntry)
  std::string clip;
  float time = 0;
  OperationBinding binding;
};

// The play state of one clip of a LegacyAnimation. Game code may set `speed` and `layer`
// (and, with care, `time` and `weight`); the rest is kept by the component.
struct AnimationState {
  std::string name;
  float length = 1;  // from the clip
  bool loop = false; // from the clip
  float speed = 1;   // multiplies the game deltaTime for this clip
  int layer = 0;     // for the front end's blending; playing one clip stops all others
  float time = 0;    // seconds into the clip
  float weight = 0;  // blend weight, 0..1
  bool enabled = false;  // playing
  // Cross-fade in progress: weight moves toward fadeTarget by fadeRate per game second.
  float fadeTarget = 0;
  float fadeRate = 0;

  float normalizedTime() const { return length > 0 ? time / length : 0; }

 private:
  friend class LegacyAnimation;
  bool fresh = false;  // the next step includes time 0 (events at 0 fire)
  unsigned run = 0;    // bumped whenever the clip is started or stopped
};

// A clip player: named clips with lengths, played one at a time or cross-faded.
class LegacyAnimation final : public Component {
  GAME_COMPONENT(LegacyAnimation)

  std::vector<AnimationClipEntry> clips;
  // Played when the component is enabled, if playAutomatically ("" means the first clip).
  std::string defaultClip;
  bool playAutomatically = false;
  std::vector<AnimationEventEntry> events;

  // Stops every other clip and plays `name` at full weight. A clip that is already
  // playing keeps its time; a stopped one starts at 0. An unknown name is logged (once per
  // name) and nothing changes.
  void Play(const std::string& name);
  // Starts `name` (at 0 unless it is playing) and moves its weight to 1 while the weights
  // of the other playing clips fall to 0, linearly over `fadeLength` game seconds; a clip
  // whose weight reaches 0 stops. A fadeLength of 0 or less is a Play.
  void CrossFade(const std::string& name);
  void CrossFade(const std::string& name, float fadeLength);
  // Stops every clip (time back to 0, weight 0), or only the named one.
  void Stop();
  void Stop(const std::string& name);
  // True while the named clip plays (a fading-out clip plays until its weight is 0).
  bool IsPlaying(std::string_view name) const;
  // True while any clip plays.
  bool isPlaying() const;

  // The state of clip `name`. An unknown name is logged and a scratch state is returned
  // (changes to it have no effect). References stay valid while the clip stays in `clips`.
  AnimationState& state(std::string_view name);
  // The state of clip `name`, or nullptr.
  AnimationState* FindState(std::string_view name);
  const AnimationState* FindState(std::string_view name) const;
  // One state per clip, in the order of `clips` (after the component woke or was used).
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  static constexpr float kDefaultFade = 0.3f;

 private:
  struct PendingEvent {
    float at;  // unwrapped clip time of the pass
    size_t index;
  };
  // Makes `states_` match `clips` (kept by name).
  void SyncStates();
  AnimationState* Lookup(std::string_view name, const char* what);
  static void StartClip(AnimationState& s);
  static void StopClip(AnimationState& s);
  // A non-looping clip reached its end: it stops there, keeping its time.
  static void EndClip(AnimationState& s);
  // Moves one playing clip on by `advance` clip seconds and fires the events it passes.
  // False when the component stopped being active and enabled during an event.
  bool Advance(size_t stateIndex, float advance);
  void CollectEvents(const AnimationState& s, float from, float to, std::vector<PendingEvent>& out) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState scratch_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
