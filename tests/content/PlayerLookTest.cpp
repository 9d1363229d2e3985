// The shipped player turns from the look axis fed by an input script, as a headless run's
// `--input` file feeds it: the gameplay scene's player carries the turning component, a
// scripted "LookX" turns her by the content's degrees per unit on every frame it holds,
// not while the game is paused, and the follow camera swings round behind her new heading.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "levelcontrol/CLProgress.h"
#include "platform/packages/TurnByAxis.h"
#include "support/ShippedScenes.h"

namespace {

using platform::Vec3;

float Heading(Vec3 v) { return std::atan2(v.x, v.z) * 180.0f / 3.14159265f; }

// The signed difference b - a of two headings, in -180..180.
float HeadingChange(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return d;
}

class PlayerLook : public testing_support::ShippedScenes {
 protected:
  // Level `level` in the gameplay scene, played on until its mission box is up (the player
  // is at her spawn point by then).
  void StartLevel(int level) {
    store().SetInt(game::kLevelKey, level);
    Enter("MainScene");
    for (int i = 0; i < 20 * 60 && !Active("screens.info"); ++i) world_.Frames(1);
    ASSERT_TRUE(Active("screens.info"));
  }
  // Runs `frames` frames feeding `script` from the current time on.
  void Play(const std::string& script, int frames) {
    platform::InputScript input;
    const std::optional<std::string> error = platform::InputScript::Parse(script, "look.txt", input);
    ASSERT_FALSE(error) << *error;
    const double start = platform::Time::realtimeSinceStartup();
    for (int i = 0; i < frames; ++i) {
      input.FeedUntil(platform::Time::realtimeSinceStartup() - start);
      world_.Frames(1);
    }
  }
  platform::GameObject& Player() { return Object("player"); }
};

TEST_F(PlayerLook, TheShippedPlayerTurnsFromAScriptedLookAxis) {
  StartLevel(0);
  auto& turn = Part<platform::TurnByAxis>("player");
  EXPECT_EQ(turn.axis, "LookX");
  const float degreesPerUnit = turn.degreesPerUnit;
  ASSERT_GT(degreesPerUnit, 0.0f);

  const struct {
    const char* name;
    std::string script;
    int frames;
    float timeScale;
    float turnFrames;  // frames the value 0.05 is in force
  } cases[] = {
      {"held for ten frames", "0 axis LookX 0.05\n0.16 axis LookX 0\n", 12, 1, 10},
      {"to the left", "0 axis LookX -0.05\n0.05 axis LookX 0\n", 5, 1, -3},
      {"paused", "0 axis LookX 0.05\n0.05 axis LookX 0\n", 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Time::SetTimeScale(c.timeScale);
    const float before = Heading(Player().forward());
    Play(c.script, c.frames);
    EXPECT_NEAR(HeadingChange(before, Heading(Player().forward())), c.turnFrames * 0.05f * degreesPerUnit, 0.05f);
    platform::Time::SetTimeScale(1);
  }
}

TEST_F(PlayerLook, TheFollowCameraSwingsRoundBehindHerNewHeading) {
  StartLevel(0);
  const float before = Heading(Player().forward());
  // A quarter turn to the right in half a second, then a second for the camera to follow.
  const float perFrame = 90.0f / 30.0f / Part<platform::TurnByAxis>("player").degreesPerUnit;
  Play("0 axis LookX " + std::to_string(perFrame) + "\n0.49 axis LookX 0\n", 90);
  const float after = Heading(Player().forward());
  EXPECT_NEAR(HeadingChange(before, after), 90.0f, 0.5f);
  platform::GameObject& camera = Object("mainCamera");
  Vec3 look = Player().position() - camera.position();
  EXPECT_NEAR(HeadingChange(after, Heading(look)), 0.0f, 5.0f) << "the camera looks along her heading";
}

}  // namespace
