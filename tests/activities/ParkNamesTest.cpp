// The names the park's scene data binds to: the swing's, the slide's, the race start's and
// the finish line's fields in declaration order with their start values, and their
// operations as spelled.
#include <gtest/gtest.h>

#include "activities/RaceKids.h"
#include "activities/RaceResult.h"
#include "activities/SlipTrueScrip.h"
#include "activities/SwingPark.h"
#include "support/RegisteredNames.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using testing_support::NamesCase;
using testing_support::NoArgumentOps;

// Holds no state of its own: everything a check needs travels in the NamesCase parameter, so
// covering another component means adding a case below, not a new test body.
class ParkNamesTest : public ::testing::TestWithParam<NamesCase> {};

// One body serves all the cases and builds no TestWorld, since names and start values are compared
// through the type's registration rather than through a running scene.
TEST_P(ParkNamesTest, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }

// Start values are written as text: null for an unset reference, [] for an empty list, and a
// quoted pair for an empty string, so ActionAnim expects two quote characters rather than nothing.
// Spellings such as Oppenent are keys, not prose: the race tests also look that field up by name,
// so a rename has to reach the class, this table and those lookups together.
INSTANTIATE_TEST_SUITE_P(
    Park, ParkNamesTest,
    ::testing::Values(NamesCase{"SwingPark",
                                &SwingPark::StaticType,
                                {{"NextParticle", "null"},
                                 {"Player", "null"},
                                 {"mainModel", "null"},
                                 {"OnItems", "[]"},
                                 {"ActionButton", "null"},
                                 {"ActionAnim", "\"\""}},
                                NoArgumentOps({"CheckPointTask"})},
                      NamesCase{"SlipTrueScrip", &SlipTrueScrip::StaticType, {}, NoArgumentOps({"SlipWala"})},
                      NamesCase{"RaceKids",
                                &RaceKids::StaticType,
                                {{"GM", "null"},
                                 {"Player", "null"},
                                 {"PlayerKickPosition", "null"},
                                 {"NextParticle", "null"},
                                 {"Onobject", "[]"},
                                 {"OffObject", "[]"}},
                                {}},
                      NamesCase{"RaceResult", &RaceResult::StaticType, {{"GM", "null"}, {"Oppenent", "null"}}, {}}),
    testing_support::CaseName{});

}  // namespace
}  // namespace game
