// The runaways are listed once per shape of the scene (objects made, removed or moved to
// another parent), like the step volumes: the objects tagged "Theif" or "Family" under the
// levels' root. Each frame only their state is read: active, and their minimap marker
// shown (it comes with the marker over their heads and goes when they are caught).
#include "autopilot/Catch.h"


#include "platform/packages/Minimap.h"

namespace autopilot {

using platform::GameObject;

namespace {

constexpr std::string_view kCatchCaption = "Arrest";
constexpr float kHalfWidth = 0.45f;
constexpr float kShortOf = 1.0f;

bool IsRunaway(const GameObject& o) { return o.CompareTag("Theif") || o.CompareTag("Family"); }

}  // namespace

GameObject* Catcher::Runaway(platform::World& world, const std::string& levelsRoot, const GameObject& me) {
  const platform::SceneShape shape = platform::SceneShape::Of(world);
  if (!(shape == listedFor_) || levelsRoot != listedRoot_) {
    listedFor_ = shape;
    listedRoot_ = levelsRoot;
    runaways_.clear();
    if (GameObject* levels = world.FindByName(levelsRoot)) {
      levels->VisitSubtree([this](GameObject& o) {
        if (IsRunaway(o)) runaways_.emplace_back(&o);
      });
    }
  }
  GameObject* nearest = nullptr;
  float best = 1e30f;
  for (const auto& ref : runaways_) {
    GameObject* o = ref.Get();
    if (o == nullptr || !o->activeInHierarchy() || o->IsBeingDestroyed() || !IsRunaway(*o)) continue;
    const auto* marker = o->GetComponent<platform::MapMarker>();
    if (marker == nullptr || !marker->Shown()) continue;
    const float d = platform::Distance(o->position(), me.position());
    if (d < best) {
      best = d;
      nearest = o;
    }
  }
  return nearest;
}

CatchPlay Catcher::Chase(platform::World& world, const ScreenView& screen, GameObject& me, const GameObject& runaway,
                         double now) {
  CatchPlay play;
  play.press = screen.Button(kCatchCaption);
  const platform::Vec3 at = runaway.position();
  const float d = platform::Distance(me.position(), at);
  // The line is looked along up to just short of the runaway, whose own body would block it.
  const platform::Vec3 flat{at.x - me.position().x, 0, at.z - me.position().z};
  const float length = flat.Length();
  const platform::Vec3 shortOf = length > kShortOf ? me.position() + flat * ((length - kShortOf) / length) : me.position();
  if (ClearLine(world, me.position(), shortOf, kHalfWidth, &me)) {
    traveller_.Reset();
    play.stick = WalkStick(me.rotation(), at - me.position());
  } else {
    play.stick = traveller_.Toward(world, me, at, false, now);
  }
  play.doing = std::string(play.press != nullptr ? "pressing the catch button on " : "running down ") +
               runaway.name() + " (" + std::to_string(static_cast<int>(d)) + " m away)";
  return play;
}

}  // namespace autopilot
