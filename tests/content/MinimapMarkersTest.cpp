// The minimap shows where to go, in every level that has steps: the autopilot plays each
// level to its success box (one case a level), and on every frame each step whose marker shows in the world
// (an effect playing at or below its volume) also shows on the hub's minimap, no map marker
// shows without its world marker, and a marker past the map's edge is placed as an arrow
// on the edge (worked out here from the world positions, not from the minimap's own answer).
// And the step markers' colour stands out from the map's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "levelcontrol/CLProgress.h"
#include "platform/media/Particles.h"
#include "platform/packages/Minimap.h"
#include "support/ShippedScenes.h"

namespace {

using platform::GameObject;

constexpr double kLevelSeconds = 240;

std::string LevelRootId(int level) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "level%02d", level);
  return buffer;
}

// Relative luminance and contrast ratio of the web's accessibility guidelines.
double Luminance(platform::Color c) {
  auto channel = [](float v) {
    const double x = static_cast<double>(v);
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(platform::Color a, platform::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool WorldMarkerShows(const GameObject& step) {
  for (const platform::ParticleEffect* effect : step.GetComponentsInChildren<platform::ParticleEffect>()) {
    if (effect->enabled() && effect->isPlaying()) return true;
  }
  return false;
}

class MinimapMarkers : public testing_support::ShippedScenes {
 protected:
  // The steps of `level` (trigger volumes under the level's root).
  std::vector<platform::Ref<GameObject>> Steps(int level) {
    std::vector<platform::Ref<GameObject>> steps;
    for (platform::Collider* c : Object(LevelRootId(level)).GetComponentsInChildren<platform::Collider>(true)) {
      if (c->isTrigger && dynamic_cast<platform::CharacterController*>(c) == nullptr) steps.emplace_back(&c->gameObject());
    }
    return steps;
  }
};

// One case a level, so that the plays spread over the test shards.
class MinimapMarkersByLevel : public MinimapMarkers, public ::testing::WithParamInterface<int> {};

// A drive whose next marker is often past the map's edge, so that the arrow is tried.
constexpr int kLevelWithStepsOffTheMap = 9;

TEST_P(MinimapMarkersByLevel, EveryShownStepIsOnTheMinimapOrPointedToFromItsEdge) {
  const int level = GetParam();
  store().SetInt(game::kLevelKey, level);
  Enter("MainScene");
  const std::vector<platform::Ref<GameObject>> steps = Steps(level);
  if (steps.empty()) GTEST_SKIP() << "level " << level << " has no steps";
  auto& map = Part<platform::MapController>("hud.minimap");
  ASSERT_FALSE(map.rotateWithTarget) << "the positions below are worked out north up";
  autopilot::Settings settings;
  settings.level = level;
  autopilot::Autopilot pilot(settings);
  std::set<std::string> reported;  // one failure per step and kind, not one per frame
  auto report = [&](const std::string& what) {
    if (reported.insert(what).second) ADD_FAILURE() << what << " at " << platform::Time::time() << " s";
  };
  int framesWithMarker = 0, framesOnEdge = 0;
  double runTime = 0;
  for (int frame = 0; frame < kLevelSeconds * 60 && !pilot.Done(); ++frame) {
    pilot.BeforeFrame(*world_, runTime);
    world_->Step(testing_support::kFrame);
    runTime += testing_support::kFrame;
    bool shownThisFrame = false, onEdgeThisFrame = false;
    for (const auto& ref : steps) {
      const GameObject* step = ref.Get();
      if (step == nullptr) continue;
      const auto* marker = step->GetComponent<platform::MapMarker>();
      const bool world = WorldMarkerShows(*step);
      if (marker == nullptr) {
        if (world) report(step->name() + " shows a world marker but has no map marker");
        continue;
      }
      if (marker->Shown() != world) {
        report(step->name() + (world ? " is marked in the world, not on the map" : " is on the map, not marked in the world"));
      }
      if (!world || !marker->Shown()) continue;
      shownThisFrame = true;
      const platform::Vec3 from = map.ViewCenter(), to = step->position();
      const float reach = std::max(std::fabs(to.x - from.x), std::fabs(to.z - from.z)) / map.ViewSpan();
      const bool pastEdge = reach > 0.5f - map.edgeInset + 1e-4f;
      const platform::MarkerPlace place = map.Place(*marker);
      if (place.onEdge != pastEdge) report(step->name() + (pastEdge ? " is past the edge but not an arrow" : " is an arrow on the map"));
      if (!marker->edgeArrow) report(step->name() + " has no arrow for when it is off the map");
      onEdgeThisFrame = onEdgeThisFrame || place.onEdge;
      const float outward = std::atan2(to.z - from.z, to.x - from.x) / platform::kDegToRad;
      if (std::fabs(std::remainder(place.angle - outward, 360.0f)) > 0.01f) report(step->name() + "'s arrow points the wrong way");
    }
    framesWithMarker += shownThisFrame;
    framesOnEdge += onEdgeThisFrame;
  }
  EXPECT_EQ(pilot.ExitCode(), 0) << pilot.Summary();
  EXPECT_GT(framesWithMarker, 0) << "no step was ever on the map";
  if (level == kLevelWithStepsOffTheMap) {
    EXPECT_GT(framesOnEdge, 0) << "no step was ever off the map: the arrow went untried";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MinimapMarkersByLevel, ::testing::Range(0, 35),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + LevelRootId(p.param).substr(5); });

// Every step's map marker (on every level, shown or not) against the minimap's panel: at
// least 3:1, the figure for a shape a player must make out.
TEST_F(MinimapMarkers, StepMarkersStandOutFromTheMap) {
  Enter("MainScene");
  const auto& image = Part<platform::Image>("hud.minimap");
  const platform::SceneLibrary* library = world_->sceneLibrary();
  ASSERT_NE(library, nullptr);
  const auto sprite = library->assets().sprites.find(image.sprite.name);
  ASSERT_NE(sprite, library->assets().sprites.end());
  const platform::Color c = sprite->second.color, tint = image.color;
  const platform::Color panel{c.r * tint.r, c.g * tint.g, c.b * tint.b, 1};
  int markers = 0;
  for (const GameObject* o : world_->objects()) {
    const auto* marker = o->GetComponent<platform::MapMarker>();
    if (marker == nullptr || !marker->followEffect) continue;
    ++markers;
    EXPECT_GE(Contrast(marker->color, panel), 3.0) << o->name();
  }
  EXPECT_GT(markers, 0);
}

}  // namespace
