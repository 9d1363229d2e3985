// Where the shipped town's cameras stand: every place has its named view, and neither a
// named view nor a level's opening shot (anywhere on its glide) stands inside a solid box
// or close enough to one for its near plane to cut through it, nor has a solid between it
// and the point it looks at (a wall or a door leaf in front of the lens).
#include <gtest/gtest.h>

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

struct CameraSpot {
  std::string what;  // for the message
  Vec3 eye;
  Vec3 target;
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
  std::string SolidsAt(Vec3 p) const {
    std::string names;
    for (const BoxCollider* box : solids_) {
      if ((box->ClosestPoint(p) - p).Length() < kClearance) names += " " + box->gameObject().contentId();
    }
    return names;
  }
  // The solids the sight line from `eye` to `target` goes through, leaving out those within
  // a metre of the target (the thing looked at, or the floor under it).
  std::string SolidsBetween(Vec3 eye, Vec3 target) const {
    std::set<std::string> names;
    const Vec3 way = target - eye;
    const float length = way.Length();
    for (float d = 0; d + 1.0f < length; d += 0.1f) {
      const Vec3 p = eye + way * (d / length);
      for (const BoxCollider* box : solids_) {
        if ((box->ClosestPoint(target) - target).Length() < 1.0f) continue;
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
      for (int step = 0; step <= 10; ++step) {
        std::ostringstream what;
        what << "opening shot " << shot->gameObject().contentId() << " at " << step * 10 << "% of its glide";
        spots.push_back({what.str(), from + (to - from) * (static_cast<float>(step) / 10.0f), target});
      }
    }
    return spots;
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
  int openings = 0;
  for (const CameraSpot& spot : spots) openings += spot.what.rfind("opening", 0) == 0;
  EXPECT_GE(openings, 3 * 11) << "the opening shots of levels 0, 6 and 9";
  for (const CameraSpot& spot : spots) {
    EXPECT_EQ(SolidsAt(spot.eye), "") << spot.what << " at " << spot.eye.x << ", " << spot.eye.y << ", " << spot.eye.z;
    EXPECT_EQ(SolidsBetween(spot.eye, spot.target), "") << spot.what << ": solids in front of the lens";
  }
}

}  // namespace
