// The game's clocks. Game time advances by frame time x time scale; real time by the
// frame time alone. The time scale is global: it survives scene loads.
#pragma once

#include <cstdint>

namespace platform {

struct GameClock {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;
  double realTime = 0;
  float timeScale = 1;
  uint64_t frame = 0;
};

class Time {
 public:
  // Game seconds of this frame (frame time x time scale); 0 while the time scale is 0.
  static float deltaTime() { return static_cast<float>(clock_.deltaTime); }
  // Real seconds of this frame.
  static float unscaledDeltaTime() { return static_cast<float>(clock_.unscaledDeltaTime); }
  // Game seconds since the world started.
  static double time() { return clock_.time; }
  // Real seconds since the world started.
  static double realtimeSinceStartup() { return clock_.realTime; }
  static float timeScale() { return clock_.timeScale; }
  // Negative values are taken as 0.
  static void SetTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
  static uint64_t frameCount() { return clock_.frame; }
  // The fixed step of the physics, in game seconds.
  static float fixedDeltaTime() { return 0.02f; }
  // Every clock at full precision.
  static const GameClock& clock() { return clock_; }

  // The clocks of a new world: both times and the frame count at 0, the time scale at 1.
  static void Reset() { clock_ = GameClock{}; }
  // Starts the next frame of `frameSeconds` real seconds (negative taken as 0): real time
  // advances by it, game time by it times the time scale, and the frame count by one.
  static void AdvanceFrame(double frameSeconds) {
    if (frameSeconds < 0) frameSeconds = 0;
    clock_.unscaledDeltaTime = frameSeconds;
    clock_.deltaTime = frameSeconds * static_cast<double>(clock_.timeScale);
    clock_.time += clock_.deltaTime;
    clock_.realTime += frameSeconds;
    ++clock_.frame;
  }

 private:
  static inline GameClock clock_;
};

// Tolerance when comparing accumulated game times against due times.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace platform
