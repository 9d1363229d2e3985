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

namespace game {
namespace {

using FieldList = std::vector<std::pair<std::string, std::string>>;  // name, default as JSON

FieldList Fields(const platform::TypeInfo& type) {
  FieldList out;
  for (const platform::FieldInfo& f : type.fields) out.emplace_back(f.name, f.defaultJson);
  return out;
}

struct NamesCase {
  const char* name;
  const platform::TypeInfo& (*type)();
  FieldList fields;
  std::vector<std::pair<std::string, platform::ArgKind>> ops;
};
void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class CharacterNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(CharacterNamesTest, FieldsInOrderWithTheirStartValues) {
  EXPECT_EQ(Fields(GetParam().type()), GetParam().fields);
}

TEST_P(CharacterNamesTest, OperationsAsSpelled) {
  const platform::TypeInfo& type = GetParam().type();
  ASSERT_EQ(type.ops.size(), GetParam().ops.size());
  for (const auto& [op, arg] : GetParam().ops) {
    const platform::OperationInfo* info = type.FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, arg) << op;
  }
}

using platform::ArgKind;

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
