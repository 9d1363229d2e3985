// Where the shipped town's cameras stand: every place has its named view, and neither a
// named view nor a level's opening shot (anywhere on its glide) stands inside a solid box
// or close enough to one for its near plane to cut through it, nor has a solid just before
// its lens on the way to the point it looks at (a wall or a door leaf in front of it). A
// solid that stands in one level only (a door leaf under that level's root) is in the way
// of that level's shot alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cutscenes/UpdatedCutScene.h"
#include "cutscenes/View.h"
#include "platform/media/Camera.h"
#include "platform/physics/Physics.h"
#include "support/ShippedScenes.h"

namespace {

using platform::BoxCollider;
using platform::Vec3;

// Closer than this to a solid's surface the lens (near plane 0.1 m, 70 degrees wide) shows
// its inside.
constexpr float kClearance = 0.3f;
// A solid this near before the lens hides what the camera looks at.
constexpr float kNearSight = 5.0f;

// The level root `object` stands under, or null for the town's own objects.
const platform::GameObject* LevelOf(const platform::GameObject& object) {
  for (const platform::GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (o->parent() != nullptr && o->parent()->contentId() == "levels") return o;
  }
  return nullptr;
}

struct CameraSpot {
  std::string what;  // for the message
  Vec3 eye;
  Vec3 target;
  const platform::GameObject* level = nullptr;  // the shot's level; null for a named view
};

class CameraPlacesTest : public testing_support::ShippedScenes {
 protected:
  void SetUp() override {
    Enter("MainScene");
    for (const BoxCollider* box : world_->FindObjectsOfType<BoxCollider>(true)) {
      if (!box->isTrigger) solids_.push_back(box);
    }
  }
  // The solids nearer than kClearance to `p`, by content id.
  std::string SolidsAt(Vec3 p, const platform::GameObject* level) const {
    std::string names;
    for (const BoxCollider* box : solids_) {
      if (!InLevel(*box, level)) continue;
      if ((box->ClosestPoint(p) - p).Length() < kClearance) names += " " + box->gameObject().contentId();
    }
    return names;
  }
  // The solids the first kNearSight metres of the sight line from `eye` to `target` go
  // through (a wall or a door leaf that would fill the picture), leaving out those within a
  // metre of the target (the thing looked at, or the floor under it). Farther off, a wall
  // is what the shot is of: a building's front with the player inside.
  // (The points looked at are every 0.1 m of that stretch; only the solids that come
  // within the stretch at all are tried at each point: a solid holding a point of it is no
  // farther from the stretch's middle than half its length.)
  std::string SolidsBetween(Vec3 eye, Vec3 target, const platform::GameObject* level) const {
    std::set<std::string> names;
    const Vec3 way = target - eye;
    const float length = way.Length();
    std::vector<float> along;
    for (float d = 0; d + 1.0f < length && d <= kNearSight; d += 0.1f) along.push_back(d);
    if (along.empty()) return "";
    const Vec3 end = eye + way * (along.back() / length);
    const Vec3 middle = (eye + end) * 0.5f;
    const float reach = (end - eye).Length() * 0.5f + 1e-3f;
    std::vector<const BoxCollider*> near;
    for (const BoxCollider* box : solids_) {
      if (!InLevel(*box, level)) continue;
      if ((box->ClosestPoint(target) - target).Length() < 1.0f) continue;
      if ((box->ClosestPoint(middle) - middle).Length() <= reach) near.push_back(box);
    }
    for (float d : along) {
      const Vec3 p = eye + way * (d / length);
      for (const BoxCollider* box : near) {
        if ((box->ClosestPoint(p) - p).Length() < 1e-4f) names.insert(box->gameObject().contentId());
      }
    }
    std::string text;
    for (const std::string& n : names) text += " " + n;
    return text;
  }
  std::vector<CameraSpot> Spots() {
    std::vector<CameraSpot> spots;
    for (game::View* view : game::ViewsOf(*world_)) {
      spots.push_back({"view " + view->viewName, view->gameObject().position(), view->lookAt});
    }
    for (game::UpdatedCutScene* shot : world_->FindObjectsOfType<game::UpdatedCutScene>(true)) {
      if (!shot->StartSceneInstruction || !shot->Camera) continue;  // opening shots only
      const Vec3 from = shot->Camera->position();
      const Vec3 to = shot->FinalPoint ? shot->FinalPoint->position() : from;
      const Vec3 target = shot->CameraLookAt ? shot->CameraLookAt->position() : to;
      // Every 0.2 m of the way, so no wall (0.5 m thick) is passed through between two.
      const int steps = std::max(1, static_cast<int>(std::ceil((to - from).Length() / 0.2f)));
      for (int step = 0; step <= steps; ++step) {
        const float share = static_cast<float>(step) / static_cast<float>(steps);
        std::ostringstream what;
        what << "opening shot " << shot->gameObject().contentId() << " at " << std::lround(share * 100) << "% of its glide";
        spots.push_back({what.str(), from + (to - from) * share, target, LevelOf(shot->gameObject())});
      }
    }
    return spots;
  }
  // Whether `box` stands while `level` is played: the town's solids always, a level's own
  // in that level (a named view may be used by any level, so it meets them all).
  static bool InLevel(const BoxCollider& box, const platform::GameObject* level) {
    const platform::GameObject* own = LevelOf(box.gameObject());
    return own == nullptr || level == nullptr || own == level;
  }
  std::vector<const BoxCollider*> solids_;
};

TEST_F(CameraPlacesTest, EveryPlaceHasItsView) {
  const std::vector<std::string> places = {
      "house.outside", "house.kitchen", "house.kidsroom", "station.outside", "station.hall",
      "station.office", "station.lab",  "station.cells",  "school.outside",  "mall.outside",
      "mall.aisles",   "park.outside",  "bank.street"};
  for (const std::string& place : places) {
    game::View* view = game::FindView(*world_, place);
    ASSERT_NE(view, nullptr) << place;
    EXPECT_FALSE(view->gameObject().activeSelf()) << place << " is on in play";
    EXPECT_NE(view->gameObject().GetComponent<platform::Camera>(), nullptr) << place;
  }
}

TEST_F(CameraPlacesTest, NoCameraStandsInOrBehindASolid) {
  const std::vector<CameraSpot> spots = Spots();
  std::set<std::string> shots;
  for (const CameraSpot& spot : spots) {
    if (spot.what.rfind("opening shot ", 0) == 0) shots.insert(spot.what.substr(0, spot.what.find(" at ")));
  }
  for (const char* level : {"L0", "L6", "L9"}) {
    EXPECT_EQ(shots.count("opening shot " + std::string(level) + ".opening"), 1u) << level << "'s opening shot is checked";
  }
  for (const CameraSpot& spot : spots) {
    EXPECT_EQ(SolidsAt(spot.eye, spot.level), "") << spot.what << " at " << spot.eye.x << ", " << spot.eye.y << ", " << spot.eye.z;
    EXPECT_EQ(SolidsBetween(spot.eye, spot.target, spot.level), "") << spot.what << ": solids in front of the lens";
  }
}

}  // namespace
