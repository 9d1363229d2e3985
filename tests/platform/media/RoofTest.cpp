// Roofs seen through from inside: a building's roof is left out while the camera or the one
// a follow camera follows is in that building, and only that building's roof; everything
// under the roof object goes with it, nothing outside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Roof.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Two buildings 20 x 8 x 16 m: "home" at the origin, "shop" 40 m east and turned a quarter
// (so its long side runs along z), each with a roof object holding one piece.
struct Town {
  TestWorld w;
  GameObject* homeRoof = nullptr;
  GameObject* shopRoof = nullptr;
  GameObject* homeSlab = nullptr;
  GameObject* homeWall = nullptr;

  Town() {
    GameObject& home = w.Make("Home");
    homeRoof = &w.Make("Roof", &home);
    auto* r = homeRoof->AddComponent<Roof>();
    r->size = {20, 8, 16};
    r->center = {0, 4, 0};
    homeSlab = &w.Make("Slab", homeRoof);
    homeWall = &w.Make("Wall", &home);
    GameObject& shop = w.Make("Shop");
    shop.SetPosition({40, 0, 0});
    shop.SetRotation(Quat::Euler({0, 90, 0}));
    shopRoof = &w.Make("Roof", &shop);
    auto* s = shopRoof->AddComponent<Roof>();
    s->size = {20, 8, 16};
    s->center = {0, 4, 0};
    w.Frames(1);
  }
};

constexpr Vec3 kOutside{0, 3, 30};       // in front of the home, in the street
constexpr Vec3 kAbove{0, 12, 0};         // over the home's roof
constexpr Vec3 kInHome{-6, 1.5f, 5};     // in a room of the home
constexpr Vec3 kInShopLong{40, 1.5f, 9};  // in the shop: 9 m along its long side (z, once turned)
constexpr Vec3 kBesideShop{49, 1.5f, 0};  // 9 m east of the shop's middle: out, across its short side

struct SeeThroughCase {
  std::string name;
  Vec3 camera;
  bool follows;
  Vec3 player;
  bool homeDrawn, shopDrawn;
};

class RoofSeeThroughTest : public ::testing::TestWithParam<SeeThroughCase> {};

TEST_P(RoofSeeThroughTest, DrawsTheRoofsOfBuildingsNobodyIsIn) {
  const SeeThroughCase& c = GetParam();
  Town town;
  const Vec3* focus = c.follows ? &c.player : nullptr;
  std::vector<const GameObject*> hidden = RoofsHiddenFrom(*town.w, c.camera, focus);
  EXPECT_EQ(!UnderAny(*town.homeRoof, hidden), c.homeDrawn);
  EXPECT_EQ(!UnderAny(*town.shopRoof, hidden), c.shopDrawn);
  // The pieces go with their roof; the walls stay.
  EXPECT_EQ(!UnderAny(*town.homeSlab, hidden), c.homeDrawn);
  EXPECT_FALSE(UnderAny(*town.homeWall, hidden));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoofSeeThroughTest,
    ::testing::Values(
        SeeThroughCase{"BothOutside", kOutside, true, {0, 0.9f, 25}, true, true},
        SeeThroughCase{"CameraAboveRoofPlayerOutside", kAbove, true, {0, 0.9f, 25}, true, true},
        SeeThroughCase{"CameraOutsidePlayerInside", kAbove, true, kInHome, false, true},
        SeeThroughCase{"CameraInsidePlayerOutside", kInHome, true, {0, 0.9f, 25}, false, true},
        SeeThroughCase{"BothInside", kInHome, true, {6, 0.9f, -4}, false, true},
        SeeThroughCase{"CameraInOnePlayerInTheOther", kInHome, true, kInShopLong, false, false},
        SeeThroughCase{"TurnedBuildingBoundsTurnWithIt", kOutside, true, kBesideShop, true, true},
        SeeThroughCase{"NoFollowCameraInside", kInHome, false, {}, false, true},
        SeeThroughCase{"NoFollowCameraOutside", kAbove, false, {}, true, true},
        SeeThroughCase{"OnTheWallLineCountsAsIn", {10, 2, 0}, false, {}, false, true}),
    testing_support::CaseName());

TEST(RoofTest, SwitchedOffRoofIsAlwaysDrawn) {
  Town town;
  town.homeRoof->GetComponent<Roof>()->SetEnabled(false);
  EXPECT_TRUE(RoofsHiddenFrom(*town.w, kInHome, nullptr).empty());
}

TEST(RoofTest, SizeNotAboveZeroIsAnErrorAndNeverHides) {
  TestWorld w;
  GameObject& o = w.Make("FlatRoof");
  o.SetActive(false);  // wakes when switched on, as a loaded scene's objects do
  auto* roof = o.AddComponent<Roof>();
  roof->size = {20, 0, 16};
  o.SetActive(true);
  w.Frames(1);
  EXPECT_FALSE(roof->Contains({0, 0, 0}));
  EXPECT_GE(DebugLog::Get().Count(LogLevel::Error), 1);
}

}  // namespace
