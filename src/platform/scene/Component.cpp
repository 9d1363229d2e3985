/*
 * Switches a component on and off and passes its timed calls and routines to the world that owns
 * its object. The world is reached through the owner, so scheduling needs an attached component.
 * Invoke checks the operation name against the type's registry entry before anything is queued.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/WorldInternal.h"

namespace platform {

Component::~Component() = default;

World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ != nullptr && owner_->activeInHierarchy() && !destroyPending_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive or unadopted object only the flag changes and no hook runs.
  if (owner_ == nullptr || !owner_->adopted_ || !owner_->activeInHierarchy()) return;
  World& w = world();
  if (enabled) {
    WorldInternal::ActivateComponent(w, *this);
  } else if (enableNotified_) {
    // Cleared before the hook, so RunsThisFrame() is already false inside OnDisable.
    enableNotified_ = false;
    w.Guard(*this, "OnDisable", [this] { OnDisable(); });
  }
}

void Component::Invoke(std::string_view op, float delay) {
  const OperationInfo* info = Type().FindOp(op);
  if (info == nullptr) {
    LogError("Invoke: " + Type().name + " on " + Describe(*owner_) + " has no operation '" + std::string(op) + "'");
    return;
  }
  if (info->arg != ArgKind::None) {
    LogError("Invoke: " + Type().name + "." + std::string(op) + " takes an argument and cannot be a timed call");
    return;
  }
  // A negative delay counts as zero: at time 10, -2 gives 10 and 0.5 gives 10.5.
  world().scheduler().Schedule(*this, *info, Time::time() + (delay > 0 ? static_cast<double>(delay) : 0.0));
}

void Component::CancelInvoke() { world().scheduler().CancelAll(*this); }
void Component::CancelInvoke(std::string_view op) { world().scheduler().Cancel(*this, op); }
bool Component::IsInvoking(std::string_view op) const { return world().scheduler().IsPending(*this, op); }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }

}  // namespace platform
