// The play screen's cost per frame: one frame of the shipped gameplay scene at a level,
// plain, against the same frame with the autopilot reading the screen and acting before it.
// The autopilot's frame should cost at most twice the plain one.
//
// Each run loads the scene afresh and lets the autopilot play the level's opening (the shot,
// the mission box, the first steps) up to the same game time, so both arms start from the
// same state; then it times a fixed stretch of frames that ends before the level does. The
// plain arm steps the world alone (the stick stays where the autopilot left it); the other
// lets the autopilot look and act before each frame. The ratio of the two medians is the
// figure to quote.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Time.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLevel = 6;
// Game seconds: level 6's mission box is answered at 7.1 s and its success box comes up at
// 20.4 s; the timed stretch lies between, walking and talking.
constexpr double kWarmUp = 8.0;
constexpr int kTimedFrames = 600;

std::unique_ptr<app::Session> StartLevel(int level, std::ostringstream& log) {
  app::Options options;
  options.headless = true;
  options.scene = "MainScene";
  options.level = level;
  options.autopilot = true;
  options.dataDir = (std::filesystem::temp_directory_path() / ("ui-bench-" + std::to_string(level))).string();
  std::filesystem::remove_all(options.dataDir);
  options.contentDir = GAME_SOURCE_CONTENT_DIR;
  auto session = std::make_unique<app::Session>(options, GAME_SOURCE_CONTENT_DIR, "", log, log);
  if (session->Start() != 0) return nullptr;
  while (platform::Time::time() < kWarmUp && session->runTime() < kWarmUp + 60) session->Step(kFrame);
  return session;
}

// state.range(0): the level; state.range(1): 1 with the autopilot playing.
void BM_MainSceneFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool autopilot = state.range(1) != 0;
  std::ostringstream log;
  std::unique_ptr<app::Session> session = StartLevel(level, log);
  if (!session || session->pilot() == nullptr) {
    state.SkipWithError("the gameplay scene does not load");
    return;
  }
  for (auto _ : state) {
    if (autopilot) {
      session->Step(kFrame);
    } else {
      session->world().Step(kFrame);
    }
    // The log of a long run is dropped, so its growth costs nothing between runs.
    if (log.tellp() > (1 << 20)) log.str({});
  }
  if (autopilot && session->pilot()->Done()) state.SkipWithError("the level ended inside the timed stretch");
  state.SetLabel(autopilot ? "with the autopilot" : "plain");
}
BENCHMARK(BM_MainSceneFrame)
    ->Args({kLevel, 0})
    ->Args({kLevel, 1})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
