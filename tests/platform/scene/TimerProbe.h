// A component with timed operations and stepped routines, shared by the scheduler's and the
// routines' tests: each step it takes is written to gCalls as "<label>.<step>".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace timer_probe {

using namespace platform;

inline std::vector<std::string> gCalls;

class CoreTimer final : public Component {
  GAME_COMPONENT(CoreTimer)
  std::string label = "t";
  Ref<GameObject> target;
  void A() { gCalls.push_back(label + ".A"); }
  void B() { gCalls.push_back(label + ".B"); }
  void C() { gCalls.push_back(label + ".C"); }
  void KillOther() {
    gCalls.push_back(label + ".KillOther");
    world().Destroy(*target);
  }
  void UseTarget() {
    gCalls.push_back(label + ".UseTarget");
    target->SetActive(false);  // throws when the reference is empty
    gCalls.push_back(label + ".after");
  }
  void AgainAtOnce() {
    gCalls.push_back(label + ".Again");
    Invoke("AgainAtOnce", 0);
  }
  Routine Steps(float wait) {
    gCalls.push_back(label + ".step0");
    co_await WaitSeconds{wait};
    gCalls.push_back(label + ".step1");
    co_await WaitSeconds{wait};
    gCalls.push_back(label + ".step2");
  }
  Routine Frames() {
    for (int i = 0;; ++i) {
      gCalls.push_back(label + ".frame" + std::to_string(i));
      co_await NextFrame{};
    }
  }
  Routine Inner() {
    gCalls.push_back(label + ".inner0");
    co_await WaitSeconds{0.1f};
    gCalls.push_back(label + ".inner1");
  }
  Routine Outer() {
    gCalls.push_back(label + ".outer0");
    co_await Inner();
    gCalls.push_back(label + ".outer1");
  }
  Routine Broken() {
    co_await NextFrame{};
    target->SetActive(false);
    gCalls.push_back(label + ".unreachable");
  }
};

// A fresh world with gCalls cleared; Timer(label) makes an object carrying a CoreTimer.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  CoreTimer& Timer(const std::string& label) {
    auto* t = w.Make(label).AddComponent<CoreTimer>();
    t->label = label;
    return *t;
  }
  testing_support::TestWorld w;
};

}  // namespace timer_probe
