// The monkey: seeded random input of the kinds a player has, for soaking the game. Each
// frame it reads the screen as a person sees it (the pressable buttons, through the
// autopilot's screen reading) and writes this frame's input as lines of the input file
// (`touch down|move|up`, `key`, `press`, `release`, `axis`), which the session feeds
// through the same path as an --input file. So it only does what a player could: taps on
// shown buttons (sometimes dragged off them), touches, drags and multi-finger presses
// anywhere on the screen, the back key and the game's other keys, the named buttons a pad
// holds, and pushes of the stick and the look.
//
// Stuck: the run fails when, for `stuckAfter` seconds of run time in a row, the screen has
// shown no pressable button at all although the back key was pressed during that time (the
// monkey presses it at least every `backEvery` seconds of such a stretch). Loading screens
// and the game's own button-less moments (a fade, a cut-scene) are far shorter; a screen
// with nothing to press and no way back is the fault looked for.
//
// Given the same seed, the same scene and level and a fresh data folder, a headless run
// plays the same events again, so a finding replays from its command line.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace autopilot {
struct ScreenView;
}  // namespace autopilot

namespace app {

struct MonkeySettings {
  long events = 1000;      // input lines to feed before the run ends
  uint64_t seed = 1;
  platform::Vec2 screen{1280.0f, 720.0f};  // the window its touches land on, in pixels
  double stuckAfter = 30.0;
  double backEvery = 5.0;
};

class Monkey {
 public:
  explicit Monkey(MonkeySettings settings);

  // Reads the screen and returns this frame's input, as input-file lines due at `runTime`
  // (the time the coming frame starts at).
  std::string BeforeFrame(platform::World& world, double runTime);

  // Every event fed, or stuck.
  bool Done() const { return fed_ >= settings_.events || stuck_; }
  bool Stuck() const { return stuck_; }
  long EventsFed() const { return fed_; }
  // One line: the events fed and the run time, and, when stuck, where.
  std::string Summary(double runTime) const;

 private:
  struct Finger {
    bool down = false;
    int framesLeft = 0;        // until it lifts
    platform::Vec2 at;         // window pixels from the top-left
    platform::Vec2 step;       // moved by this each frame it is down
  };

  void Emit(std::string line);
  void Touch(const char* kind, int finger, platform::Vec2 at);
  // This frame's new action, chosen at random.
  void Act(const autopilot::ScreenView& screen, double runTime);
  platform::Vec2 RandomPoint();
  float Uniform(float min, float max);
  int Between(int min, int max);
  bool Chance(double p);

  MonkeySettings settings_;
  std::mt19937_64 random_;
  long fed_ = 0;
  double now_ = 0;
  std::string lines_;
  std::array<Finger, 3> fingers_{};
  std::vector<std::string> held_;  // the named buttons held now
  int idleFrames_ = 0;             // frames left with no new action

  double lastButtonSeen_ = 0;  // run time a pressable button was last on screen
  double lastBack_ = -1e9;     // run time the back key was last pressed
  bool backSinceButton_ = false;
  bool stuck_ = false;
  std::string stuckWhere_;
};

}  // namespace app
