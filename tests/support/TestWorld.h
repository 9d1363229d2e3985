// Small helpers for runtime and component tests: a world stepped at a fixed frame rate.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/simulated/AdNetworks.h"

namespace testing_support {

constexpr double kFrame = 1.0 / 60.0;

// Names the cases of a parameterised test after their `name` field:
// INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(kCases), CaseName{});
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    return param.param.name;
  }
};

// A fresh world (clocks, input and log reset) with frame helpers.
class TestWorld {
 public:
  TestWorld() {
    platform::DebugLog::Get().Clear();
    platform::DriveAdNetworksFrom(world);
  }
  platform::World& operator*() { return world; }
  platform::World* operator->() { return &world; }

  void Frames(int n, double frame = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(frame);
  }
  // Steps until game time has advanced by at least `seconds`.
  void Seconds(double seconds, double frame = kFrame) {
    double end = platform::Time::time() + seconds - 1e-9;
    int guard = 0;
    while (platform::Time::time() < end && guard++ < 10000000) world.Step(frame);
  }
  platform::GameObject& Make(const std::string& name, platform::GameObject* parent = nullptr) {
    return world.CreateObject(name, parent);
  }

  platform::World world;
};

}  // namespace testing_support
