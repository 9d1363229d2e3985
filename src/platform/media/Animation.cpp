// Animation state models.
//
// Animator: a current state name and its time. Each Update advances the time by
// deltaTime x speed, then walks `transitions` in order and takes the first whose source
// matches the current state, whose target is another state, whose exit time (if any) the
// state has played and whose parameter has the wanted value (a set trigger counts as true
// and is used up; a timed rule without a parameter needs nothing more). One transition per Update at
// most, so a chain of rules advances one step per frame.
//
// LegacyAnimation: one AnimationState per clip, kept in the order of `clips` and matched
// by name when the list changes (SyncStates). Each Update, in this order:
//   1. every playing clip advances by deltaTime x its speed; a looping clip wraps, a
//      non-looping one stops at its length;
//   2. the events a clip passed in this step fire, in the order of their pass times. A pass
//      at unwrapped time e + k x length counts when it lies in (before, after]; a clip just
//      started also counts time 0 itself, so an event at 0 fires on its first step;
//   3. cross-fades move weights linearly toward their targets; a clip faded to 0 stops.
// Events run game code, which may play, stop or cross-fade this very component, change
// `clips`, or switch the object off. So every event is called through world().Guard on a
// copy of its binding, each clip's `run` counter tells whether the clip was restarted or
// stopped meanwhile (its remaining events of this step are then dropped), states are
// reached by index again after each call, and the step ends when the component is no
// longer active and enabled.
#include "platform/media/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Registration.h"
#include "platform/scene/World.h"

namespace platform {

namespace {
// Most passes of one event counted in a single step (a very short looping clip in a long
// frame); the rest of that step's passes are dropped.
constexpr int kMaxPassesPerStep = 64;
// Clip lengths below this are taken as this, so a looping clip always moves on.
constexpr float kMinClipLength = 1e-3f;
// Slack when a fade reaches its target, so float sums of frame times end it on time.
constexpr float kFadeSlack = 1e-4f;
}  // namespace

GAME_REGISTER(AnimatorTransition) {
  type.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("param", &AnimatorTransition::param)
      .Field("value", &AnimatorTransition::value)
      .Field("exitTime", &AnimatorTransition::exitTime);
}

GAME_REGISTER(Animator) {
  type.Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed)
      .Field("transitions", &Animator::transitions)
      .Field("layerStates", &Animator::layerStates)
      .Op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger);
}

GAME_REGISTER(AnimationClipEntry) {
  type.Field("name", &AnimationClipEntry::name)
      .Field("length", &AnimationClipEntry::length)
      .Field("loop", &AnimationClipEntry::loop);
}

GAME_REGISTER(AnimationEventEntry) {
  type.Field("clip", &AnimationEventEntry::clip)
      .Field("time", &AnimationEventEntry::time)
      .Field("binding", &AnimationEventEntry::binding);
}

GAME_REGISTER(LegacyAnimation) {
  type.Field("clips", &LegacyAnimation::clips)
      .Field("defaultClip", &LegacyAnimation::defaultClip)
      .Field("playAutomatically", &LegacyAnimation::playAutomatically)
      .Field("events", &LegacyAnimation::events)
      .Op("Play", &LegacyAnimation::Play)
      .Op("CrossFade", static_cast<void (LegacyAnimation::*)(const std::string&)>(&LegacyAnimation::CrossFade))
      .Op("Stop", static_cast<void (LegacyAnimation::*)()>(&LegacyAnimation::Stop));
}

// --- Animator -------------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end()) bools_.emplace(std::string(name), value);
  else it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it == floats_.end()) floats_.emplace(std::string(name), value);
  else it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

bool Animator::IsKnownState(std::string_view name) const {
  return std::find(states.begin(), states.end(), name) != states.end();
}

void Animator::ErrorOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) LogError(text);
}

void Animator::Play(const std::string& stateName) {
  if (entered_ && stateName == current_ && IsKnownState(stateName)) return;
  Play(stateName, 0);
}

void Animator::Play(const std::string& stateName, float time) {
  if (!IsKnownState(stateName)) {
    ErrorOnce(stateName, "Animator on " + Describe(gameObject()) + " has no state '" + stateName + "'");
    return;
  }
  current_ = stateName;
  stateTime_ = time;
  entered_ = true;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0) {
    ErrorOnce("layer " + std::to_string(layer),
             "Animator on " + Describe(gameObject()) + ": no layer " + std::to_string(layer));
    return;
  }
  const auto index = static_cast<size_t>(layer);
  if (index >= layerWeights_.size()) layerWeights_.resize(index + 1, 0.0f);
  layerWeights_[index] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layerWeights_.size()) return 0;
  return layerWeights_[static_cast<size_t>(layer)];
}

void Animator::Awake() {
  if (entered_ || states.empty()) return;
  if (defaultState.empty()) {
    Play(states.front(), 0);
  } else if (IsKnownState(defaultState)) {
    Play(defaultState, 0);
  } else {
    LogError("Animator on " + Describe(gameObject()) + ": default state '" + defaultState +
        "' is not in its states; starting in '" + states.front() + "'");
    Play(states.front(), 0);
  }
}

bool Animator::TransitionApplies(const AnimatorTransition& t) const {
  if (!t.from.empty() && t.from != "*" && t.from != current_) return false;
  if (t.to == current_) return false;
  if (t.exitTime > 0) {
    if (stateTime_ < t.exitTime) return false;
    if (t.param.empty()) return true;
  }
  if (t.value && IsTriggerSet(t.param)) return true;
  return GetBool(t.param) == t.value;
}

void Animator::Update() {
  stateTime_ = std::max(0.0f, stateTime_ + Time::deltaTime() * speed);
  for (const AnimatorTransition& t : transitions) {
    if (!TransitionApplies(t)) continue;
    if (!IsKnownState(t.to)) {
      ErrorOnce(t.to, "Animator on " + Describe(gameObject()) + ": a transition goes to unknown state '" + t.to + "'");
      continue;
    }
    if (t.value) triggers_.erase(t.param);
    Play(t.to, 0);
    break;
  }
}

// --- LegacyAnimation --------------------------------------------------------------------------

void LegacyAnimation::SyncStates() {
  bool same = states_.size() == clips.size();
  for (size_t i = 0; same && i < clips.size(); ++i) {
    same = states_[i]->name == clips[i].name && states_[i]->length == clips[i].length &&
           states_[i]->loop == clips[i].loop;
  }
  if (same) return;
  std::vector<std::unique_ptr<AnimationState>> next;
  next.reserve(clips.size());
  for (const AnimationClipEntry& clip : clips) {
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const std::unique_ptr<AnimationState>& s) { return s && s->name == clip.name; });
    std::unique_ptr<AnimationState> s;
    if (it != states_.end()) {
      s = std::move(*it);
    } else {
      s = std::make_unique<AnimationState>();
      s->name = clip.name;
    }
    s->length = clip.length;
    s->loop = clip.loop;
    next.push_back(std::move(s));
  }
  states_ = std::move(next);
}

AnimationState* LegacyAnimation::FindState(std::string_view name) {
  SyncStates();
  for (auto& s : states_) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

const AnimationState* LegacyAnimation::FindState(std::string_view name) const {
  for (const auto& s : states_) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

AnimationState* LegacyAnimation::Lookup(std::string_view name, const char* what) {
  AnimationState* s = FindState(name);
  if (s == nullptr && warned_.insert(std::string(name)).second) {
    LogError(std::string(what) + ": LegacyAnimation on " + Describe(gameObject()) + " has no clip '" +
        std::string(name) + "'");
  }
  return s;
}

AnimationState& LegacyAnimation::state(std::string_view name) {
  if (AnimationState* s = Lookup(name, "state")) return *s;
  scratch_ = AnimationState{};
  scratch_.name = std::string(name);
  return scratch_;
}

void LegacyAnimation::StartClip(AnimationState& s) {
  if (s.enabled) return;
  s.enabled = true;
  s.time = 0;
  s.fresh = true;
  ++s.run;
}

void LegacyAnimation::StopClip(AnimationState& s) {
  if (!s.enabled && s.weight == 0 && s.time == 0) return;
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeTarget = 0;
  s.fadeRate = 0;
  s.fresh = false;
  ++s.run;
}

void LegacyAnimation::Play(const std::string& name) {
  AnimationState* target = Lookup(name, "Play");
  if (target == nullptr) return;
  for (auto& s : states_) {
    if (s.get() != target) StopClip(*s);
  }
  StartClip(*target);
  target->weight = 1;
  target->fadeTarget = 1;
  target->fadeRate = 0;
}

void LegacyAnimation::CrossFade(const std::string& name) { CrossFade(name, kDefaultFade); }

void LegacyAnimation::CrossFade(const std::string& name, float fadeLength) {
  if (fadeLength <= 0) {
    Play(name);
    return;
  }
  AnimationState* target = Lookup(name, "CrossFade");
  if (target == nullptr) return;
  StartClip(*target);
  target->fadeTarget = 1;
  target->fadeRate = (1 - target->weight) / fadeLength;
  for (auto& s : states_) {
    if (s.get() == target || !s->enabled) continue;
    if (s->weight <= 0) {
      StopClip(*s);
      continue;
    }
    s->fadeTarget = 0;
    s->fadeRate = s->weight / fadeLength;
  }
}

void LegacyAnimation::Stop() {
  SyncStates();
  for (auto& s : states_) StopClip(*s);
}

void LegacyAnimation::Stop(const std::string& name) {
  if (AnimationState* s = Lookup(name, "Stop")) StopClip(*s);
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
  const AnimationState* s = FindState(name);
  return s != nullptr && s->enabled;
}

bool LegacyAnimation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void LegacyAnimation::Awake() {
  SyncStates();
  for (const AnimationEventEntry& e : events) {
    if (FindState(e.clip) == nullptr) {
      LogError("LegacyAnimation on " + Describe(gameObject()) + ": an event names unknown clip '" + e.clip + "'");
    }
  }
}

void LegacyAnimation::OnEnable() {
  if (!playAutomatically) return;
  SyncStates();
  std::string name = defaultClip.empty() && !clips.empty() ? clips.front().name : defaultClip;
  if (name.empty()) return;
  Stop();
  Play(name);
}

void LegacyAnimation::CollectEvents(const AnimationState& s, float from, float to,
                                    std::vector<PendingEvent>& out) const {
  const float length = std::max(s.length, kMinClipLength);
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationEventEntry& e = events[i];
    if (e.clip != s.name || e.time < 0 || e.time > length) continue;
    if (!s.loop) {
      const bool passed = (s.fresh ? e.time >= from : e.time > from) && e.time <= std::min(to, length);
      if (passed) out.push_back({e.time, i});
      continue;
    }
    // First whole loop k whose pass e + k x length is not before `from`.
    float k = std::ceil((from - e.time) / length);
    if (k < 0) k = 0;
    for (int n = 0; n < kMaxPassesPerStep; ++n, ++k) {
      const float at = e.time + k * length;
      if (at > to) break;
      if (at < from || (at == from && !s.fresh)) continue;
      out.push_back({at, i});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const PendingEvent& a, const PendingEvent& b) { return a.at < b.at; });
}

bool LegacyAnimation::Advance(size_t stateIndex, float advance) {
  AnimationState& s = *states_[stateIndex];
  const float length = std::max(s.length, kMinClipLength);
  const float from = s.time;
  const float to = from + advance;
  std::vector<PendingEvent> due;
  if (advance >= 0 && !events.empty()) CollectEvents(s, from, to, due);
  const bool ended = !s.loop && (to >= length || to <= 0) && advance != 0;
  if (s.loop) {
    s.time = std::fmod(to, length);
    if (s.time < 0) s.time += length;
  } else {
    s.time = std::clamp(to, 0.0f, length);
  }
  s.fresh = false;
  if (due.empty()) {
    if (ended) EndClip(s);
    return true;
  }
  const unsigned run = s.run;
  const std::string name = s.name;
  for (const PendingEvent& p : due) {
    if (p.index >= events.size()) break;
    OperationBinding binding = events[p.index].binding;
    world().Guard(*this, "animation event", [&binding] { binding.Call(); });
    if (!isActiveAndEnabled()) return false;
    if (stateIndex >= states_.size() || states_[stateIndex]->name != name || states_[stateIndex]->run != run) {
      return true;  // restarted, stopped or removed by the event: its other events wait
    }
  }
  if (ended) EndClip(*states_[stateIndex]);
  return true;
}

void LegacyAnimation::EndClip(AnimationState& s) {
  s.enabled = false;
  s.weight = 0;
  s.fadeTarget = 0;
  s.fadeRate = 0;
  ++s.run;
}

void LegacyAnimation::Update() {
  SyncStates();
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < states_.size(); ++i) {
    if (!states_[i]->enabled) continue;
    if (!Advance(i, dt * states_[i]->speed)) return;
  }
  for (auto& s : states_) {
    if (!s->enabled || s->fadeRate <= 0) continue;
    const float step = s->fadeRate * dt;
    if (std::fabs(s->fadeTarget - s->weight) <= step + kFadeSlack) {
      s->weight = s->fadeTarget;
      s->fadeRate = 0;
      if (s->fadeTarget <= 0) StopClip(*s);
    } else {
      s->weight += s->weight < s->fadeTarget ? step : -step;
    }
  }
}

}  // namespace platform
