// Timelines of observations, checked frame by frame: each probe is a yes/no question about
// the scene, and a window says from when to when (seconds after a starting frame) its
// answer is yes. A probe may have several windows; it must answer yes inside any of them
// and no everywhere else.
//
//   Timeline timeline(probes, {{"fade", 0, 1}, {"successCam", 3, 8}, {"successCam", 9, 14}});
//   timeline.RunFrom(start, 15.0, [&] { w.Frames(1, kStep); });
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Time.h"

namespace testing_support {

// Before the starting frame / never.
inline constexpr double kBeforeStart = -1.0;
inline constexpr double kNever = 1e9;

struct Window {
  const char* what;
  double from;  // inclusive
  double to;    // exclusive
};

using Probes = std::map<std::string, std::function<bool()>>;

class Timeline {
 public:
  Timeline(Probes probes, std::vector<Window> windows) : probes_(std::move(probes)), windows_(std::move(windows)) {
    for (const Window& window : windows_) EXPECT_TRUE(probes_.count(window.what)) << "no probe " << window.what;
  }

  // Every probe named by a window, at `t` seconds after the start.
  void Check(double t) {
    std::map<std::string, bool> expected;
    for (const Window& window : windows_) {
      expected[window.what] = expected[window.what] || (t >= window.from - 1e-6 && t < window.to - 1e-6);
    }
    for (const auto& [what, yes] : expected) {
      auto probe = probes_.find(what);
      if (probe == probes_.end()) continue;
      EXPECT_EQ(probe->second(), yes) << what << " at " << t << " s";
    }
  }

  // Checks the frame of `start` (game time) and every frame after it, stepped by `step`,
  // up to `horizon` seconds after it.
  void RunFrom(double start, double horizon, const std::function<void()>& step) {
    Check(platform::Time::time() - start);
    while (platform::Time::time() - start < horizon) {
      step();
      Check(platform::Time::time() - start);
    }
  }

 private:
  Probes probes_;
  std::vector<Window> windows_;
};

}  // namespace testing_support
