/*
 * Defines the fixed physics step, which at present changes nothing.
 */
#include "platform/Physics.h"

namespace platform {

void PhysicsWorld::Step(float dt) { (void)dt; (void)world_; }

}  // namespace platform
