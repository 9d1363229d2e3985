// A player made of code. Each frame, before the world steps, it looks at what a person
// playing would see (the shown UI: buttons, boxes, texts; the active step markers and
// trigger volumes of the current level; the minimap's tracked object; its own character
// and car) and acts only through input: the named axes and buttons, keys, and clicks on
// shown buttons. It never calls a component's operation and never reads a component's
// private state.
//
// The run's session (app/Session.h) starts it with --autopilot and calls BeforeFrame
// before each frame; the headless runner and the desktop window step frames until Done()
// and exit with ExitCode().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "autopilot/Fingers.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace autopilot {

struct Settings {
  // Play this one level to its success box and stop there; unset: play on from wherever
  // the game starts (menu, selector, level after level) through the levels that exist.
  std::optional<int> level;
  // Give up when a level has not reached its success box after this much game time.
  double levelTimeLimit = 600.0;
  // A level that shows no step at all for this much game time has nothing to play: with a
  // level set that is a failure; playing on, the run ends there.
  double emptyLevelWait = 30.0;
  // Times a failed level is retried from the failed box before giving up.
  int retries = 1;
  // The scene object whose children are the level roots (the switched-on one is played).
  std::string levelsRoot = "Levels";
  // The screen it reads, in pixels.
  platform::Vec2 screen{1280.0f, 720.0f};
  // Set: it plays with fingers only (Fingers.h), handing its touches here instead of
  // clicking and pushing the axes itself.
  TouchSink touch;
};

// The scene a run played by the autopilot starts in: asked for a level from the menu (the
// default start), the gameplay scene, with that level stored as the current one; the level
// selector only offers levels already opened. Any other scene as asked.
std::string StartScene(const std::string& scene, std::optional<int> level);

class Autopilot {
 public:
  explicit Autopilot(Settings settings);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Looks at the scene and feeds this frame's input.
  void BeforeFrame(platform::World& world, double runTime);

  // True once there is nothing more to play (the level's success box was reached with a
  // level set, every existing level was played, or it gave up).
  bool Done() const;
  // 0 when it got where it was asked to; otherwise non-zero.
  int ExitCode() const;
  // One line: what it reached, or what it was waiting for when it gave up.
  std::string Summary() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace autopilot
