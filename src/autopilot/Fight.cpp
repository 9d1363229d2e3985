/*
 * Turns the nearest enemy and a health reading into one frame's turn, stick and strike. Step looks
 * the enemy up afresh on each call, so the target can change from frame to frame; between frames
 * it keeps only when it last struck and until when it retreats. Both are on the clock passed in as
 * now, so that clock must not jump back without a Reset.
 */
#include "autopilot/Fight.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiFrame.h"

namespace autopilot {

using platform::GameObject;
using platform::Vec3;

GameObject* NearestEnemy(platform::World& world, const GameObject& me, float range) {
  GameObject* best = nullptr;
  float bestDistance = range;
  for (GameObject* o : world.objects()) {
    if (!o->CompareTag("Enemy") || !o->activeInHierarchy() || o->IsBeingDestroyed()) continue;
    const float d = platform::Distance(o->position(), me.position());
    if (d <= bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

float ShownHealth(platform::World& world, platform::Vec2 screen) {
  const platform::UiLayout layout = platform::UiFrame::Of(world)->Layout(screen);
  for (const platform::UiElement& e : layout.elements()) {
    if (!e.shown || e.image == nullptr) continue;
    if (e.image->ParsedType() == platform::ImageType::Filled &&
        e.image->ParsedFillMethod() == platform::FillMethod::Horizontal) {
      return e.image->fillAmount;
    }
  }
  return 1.0f;
}

std::optional<FightMove> Fighter::Step(platform::World& world, const GameObject& me, float health, double now) {
  GameObject* enemy = NearestEnemy(world, me, tuning_.engageRange);
  if (enemy == nullptr) return std::nullopt;
  FightMove move;
  const Vec3 toward = enemy->position() - me.position();
  const float distance = std::sqrt(toward.x * toward.x + toward.z * toward.z);
  const float turn = TurnAngle(me.rotation(), toward);
  // An enemy 40 degrees off gives 9 degrees this frame, which is 9 / 180 = 0.05 look units; the
  // rest is left for later frames.
  const float step = platform::Clamp(turn, -tuning_.maxTurnPerFrame, tuning_.maxTurnPerFrame);
  move.look = step / tuning_.degreesPerLook;

  // The turn set above still goes out during the retreat, so it keeps facing the enemy while
  // walking backwards.
  if (now < backOffUntil_) {
    // Out of its reach until the next strike is due.
    move.stick = WalkStick(me.rotation(), toward * -1.0f);
    return move;
  }
  if (distance > tuning_.closeTo) move.stick = WalkStick(me.rotation(), toward);
  const bool faced = std::abs(turn) <= tuning_.facedWithin;
  if (faced && distance <= tuning_.strikeReach && now - lastStrike_ >= tuning_.strikeEvery) {
    move.strike = true;
    lastStrike_ = now;
    // With a health of 0.3, a strike at 10.0 s means retreat until 10.8 s, which outlasts the 0.55
    // s strike interval.
    if (health < tuning_.lowHealth) backOffUntil_ = now + tuning_.backOffFor;
  }
  return move;
}

void Fighter::Reset() {
  lastStrike_ = -1e9;
  backOffUntil_ = -1e9;
}

}  // namespace autopilot
