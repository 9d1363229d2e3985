// The names scene data binds to on enemies, their death bodies and the player's attack:
// each component's fields in declaration order with the values a fresh component starts
// with, and the operations strikes, timed calls and animation events call by name.
#include <gtest/gtest.h>

#include <string>

#include "characters/AttackBehaviour.h"
#include "characters/DeathAnimSpeed.h"
#include "characters/DestroyItSelf.h"
#include "characters/EnemyAnimations.h"
#include "characters/EnemyAttack.h"
#include "characters/EnemyMove.h"
#include "characters/HealthBehaviour.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

// A suite of its own for the fighting components, with the same kind of case as the player's name
// tests. It needs no world or scene, since the rows refer to types and not to live objects.
class CombatNamesTest : public ::testing::TestWithParam<testing_support::NamesCase> {};

TEST_P(CombatNamesTest, FieldsInOrderWithTheirStartValuesAndOperationsAsSpelled) {
  // Renaming a field, moving it or changing its initial value in a component has to be matched in
  // its row below.
  testing_support::ExpectRegisteredNames(GetParam());
}

using platform::ArgKind;
using testing_support::NamesCase;

// These are the values of a bare component, not those of the fight fixture, whose player strikes
// with a range of 2, a wait of 0.5 s and 30 damage. Spelling differs between similar components
// and must be kept: AttackBehaviour has Attacksound as its last field, while EnemyAttack has
// AttackSound as its second. The delays differ too: destroytime starts at 0, which removes the
// body at once, and Time starts at 3 seconds.
INSTANTIATE_TEST_SUITE_P(
    Combat, CombatNamesTest,
    ::testing::Values(
        NamesCase{"AttackBehaviour",
                  &AttackBehaviour::StaticType,
                  {{"hitRange", "1"}, {"attack", "false"}, {"attackwait", "0"}, {"attackDamage", "0"}, {"Attacksound", "\"\""}},
                  {{"Attack", ArgKind::None}, {"AttackWait", ArgKind::None}}},
        NamesCase{"EnemyAttack",
                  &EnemyAttack::StaticType,
                  {{"hitRange", "1"},
                   {"AttackSound", "\"\""},
                   {"attack", "false"},
                   {"attackwait", "0"},
                   {"attackDamage", "0"},
                   {"mainModel", "null"}},
                  {{"f_Attack", ArgKind::None}, {"f_AttackWait", ArgKind::None}}},
        NamesCase{"HealthBehaviour",
                  &HealthBehaviour::StaticType,
                  {{"health", "100"}, {"HealthBar", "null"}, {"DeathBody", "null"}, {"GM", "null"}, {"HurtSound", "\"\""}},
                  {{"TakeDamage", ArgKind::Int}}},
        NamesCase{"EnemyAnimations",
                  &EnemyAnimations::StaticType,
                  {{"mainModel", "null"},
                   {"idle", "\"\""},
                   {"walk", "\"\""},
                   {"run", "\"\""},
                   {"jump", "\"\""},
                   {"die", "\"\""},
                   {"attack", "\"\""}},
                  {}},
        NamesCase{"DeathAnimSpeed", &DeathAnimSpeed::StaticType, {{"destroytime", "0"}}, {}},
        NamesCase{"DestroyItSelf", &DestroyItSelf::StaticType, {{"Time", "3"}}, {}},
        NamesCase{"EnemyMove", &EnemyMove::StaticType, {{"speed", "6"}, {"jumpSpeed", "8"}, {"gravity", "20"}}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game
