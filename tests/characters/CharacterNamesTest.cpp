// The names scene data binds to on the player object (and on allies): each component's
// fields in declaration order with the values a fresh component starts with, and the
// operations animation events, buttons and strikes call by name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "characters/PlayerAnimationC.h"
#include "characters/PlayerHealthBehaviour.h"
#include "characters/PlayerInputControllerC.h"
#include "characters/PlayerMove.h"
#include "characters/PlayerSounds.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

// Adds nothing to the gtest base; it only gives the suite its name. Each NamesCase carries the
// component's name, its StaticType function, the expected fields and the expected operations.
class CharacterNamesTest : public ::testing::TestWithParam<testing_support::NamesCase> {};

TEST_P(CharacterNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsAsSpelled) {
  // The comparison is in a shared helper, so this body stays the same for each component. A new
  // field or operation is covered by extending its row below.
  testing_support::ExpectRegisteredNames(GetParam());
}

using platform::ArgKind;
using testing_support::NamesCase;

// Start values are written as text: a whole number has no decimal point even for a float such as
// the player's health, an empty reference is null, and an unset clip name is a pair of quotes.
// Letter case counts, as in WalkSound beside walkSpeed. TakeDamage is the one operation here that
// takes an argument, an int. The closing lambda turns each row's name into a test name, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Player, CharacterNamesTest,
    ::testing::Values(
        NamesCase{"PlayerMove", &PlayerMove::StaticType, {{"speed", "6"}, {"jumpSpeed", "8"}, {"gravity", "20"}}, {}},
        NamesCase{"PlayerInputControllerC",
                  &PlayerInputControllerC::StaticType,
                  {{"mainModel", "null"},
                   {"walkSpeed", "6"},
                   {"sprintSpeed", "12"},
                   {"sprint", "false"},
                   {"sprint1", "false"},
                   {"unableToMove", "false"},
                   {"WalkSound", "\"\""}},
                  {}},
        NamesCase{"PlayerAnimationC",
                  &PlayerAnimationC::StaticType,
                  {{"b_Animator", "false"},
                   {"runMaxAnimationSpeed", "1"},
                   {"backMaxAnimationSpeed", "1"},
                   {"sprintAnimationSpeed", "1.5"},
                   {"mainModel", "null"},
                   {"idle", "\"\""},
                   {"walk", "\"\""},
                   {"run", "\"\""},
                   {"jump", "\"\""},
                   {"die", "\"\""},
                   {"attack", "\"\""}},
                  {{"AnimationSpeedSet", ArgKind::None}, {"AnimPlay", ArgKind::None}}},
        NamesCase{"PlayerHealthBehaviour",
                  &PlayerHealthBehaviour::StaticType,
                  {{"health", "100"},
                   {"MaxHealth", "100"},
                   {"HealthBar", "null"},
                   {"PlayerHealthBack", "null"},
                   {"DeathBody", "null"},
                   {"GM", "null"},
                   {"HurtSound", "\"\""}},
                  {{"TakeDamage", ArgKind::Int}}},
        NamesCase{"PlayerSounds", &PlayerSounds::StaticType, {{"HurtSound", "\"\""}, {"AttackSound", "\"\""}}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game
