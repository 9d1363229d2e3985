#include "app/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autopilot/Screen.h"
#include "platform/core/Log.h"

namespace app {

namespace {

// What a player's keyboard and pad feed besides the shown controls: the back key, the
// selector's key and the sprint key; the named buttons of the pad; the stick's and the
// look's axes.
constexpr std::array<const char*, 3> kKeys = {"Escape", "N", "LeftShift"};
constexpr std::array<const char*, 5> kButtons = {"Jump", "Fire1", "Sprint", "Sprint1", "Eating"};
constexpr std::array<const char*, 3> kAxes = {"Horizontal", "Vertical", "LookX"};
// How far off the window's edge a touch may land, in pixels.
constexpr float kMargin = 8.0f;

std::string Time(double t) {
  char at[32];
  std::snprintf(at, sizeof at, "%.6f", t);
  return at;
}

}  // namespace

Monkey::Monkey(MonkeySettings settings) : settings_(settings), random_(settings.seed) {}

float Monkey::Uniform(float min, float max) { return std::uniform_real_distribution<float>(min, max)(random_); }

int Monkey::Between(int min, int max) { return std::uniform_int_distribution<int>(min, max)(random_); }

bool Monkey::Chance(double p) { return std::bernoulli_distribution(p)(random_); }

platform::Vec2 Monkey::RandomPoint() {
  // Now and then just off the window's edge, as a finger sliding off the glass reports.
  const float margin = Chance(0.05) ? kMargin : 0.0f;
  return {Uniform(-margin, settings_.screen.x + margin), Uniform(-margin, settings_.screen.y + margin)};
}

void Monkey::Emit(std::string line) {
  if (fed_ >= settings_.events) return;
  lines_ += Time(now_) + " " + line + "\n";
  ++fed_;
}

void Monkey::Touch(const char* kind, int finger, platform::Vec2 at) {
  // Whole pixels: the input file reads a number with a decimal point from 0 to 1 as a
  // fraction of the window.
  char line[96];
  std::snprintf(line, sizeof line, "touch %s %d %ld %ld", kind, finger, std::lround(at.x), std::lround(at.y));
  Emit(line);
}

std::string Monkey::BeforeFrame(platform::World& world, double runTime) {
  now_ = runTime;
  lines_.clear();
  if (Done()) return lines_;
  const autopilot::ScreenView screen = autopilot::ReadScreen(world, settings_.screen);

  if (!screen.buttons.empty()) {
    lastButtonSeen_ = runTime;
    backSinceButton_ = false;
  } else if (runTime - lastButtonSeen_ >= settings_.stuckAfter && backSinceButton_) {
    stuck_ = true;
    stuckWhere_ = "scene " + world.sceneName() + ", showing";
    for (const std::string& text : screen.texts) stuckWhere_ += " \"" + text + "\"";
    if (screen.texts.empty()) stuckWhere_ += " no text";
    platform::LogError("monkey: stuck: no button to press for " + Time(runTime - lastButtonSeen_) +
                       " s though the back key was pressed (" + stuckWhere_ + ")");
    return lines_;
  }
  // With nothing to press, the back key now and then, as a person would try.
  if (screen.buttons.empty() && runTime - lastButtonSeen_ >= settings_.backEvery &&
      runTime - lastBack_ >= settings_.backEvery) {
    Emit("key Escape");
    lastBack_ = runTime;
    backSinceButton_ = true;
  }

  // The fingers down move on, and lift when their time is up.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Finger& f = fingers_[i];
    if (!f.down) continue;
    if (--f.framesLeft <= 0) {
      Touch("up", static_cast<int>(i), f.at);
      f.down = false;
    } else if (f.step.x != 0.0f || f.step.y != 0.0f) {
      // A drag goes on to the window's edge, no further, as a finger on the glass.
      f.at = f.at + f.step;
      f.at.x = std::clamp(f.at.x, -kMargin, settings_.screen.x + kMargin);
      f.at.y = std::clamp(f.at.y, -kMargin, settings_.screen.y + kMargin);
      Touch("move", static_cast<int>(i), f.at);
    }
  }

  if (idleFrames_ > 0) {
    --idleFrames_;
    return lines_;
  }
  Act(screen, runTime);
  return lines_;
}

void Monkey::Act(const autopilot::ScreenView& screen, double runTime) {
  auto freeFinger = [this]() -> int {
    for (size_t i = 0; i < fingers_.size(); ++i) {
      if (!fingers_[i].down) return static_cast<int>(i);
    }
    return -1;
  };
  auto press = [this](int finger, platform::Vec2 at, int frames, platform::Vec2 step) {
    fingers_[static_cast<size_t>(finger)] = Finger{true, frames, at, step};
    Touch("down", finger, at);
  };

  const int roll = Between(0, 99);
  if (roll < 42) {
    // A tap on a shown button (held a moment, now and then long or dragged off it).
    const int finger = freeFinger();
    if (finger < 0 || screen.buttons.empty()) return;
    const autopilot::ShownButton& b = screen.buttons[static_cast<size_t>(Between(0, static_cast<int>(screen.buttons.size()) - 1))];
    const platform::Vec2 at{b.centre.x, settings_.screen.y - b.centre.y};
    const bool drag = Chance(0.15);
    const platform::Vec2 step = drag ? platform::Vec2{Uniform(-30, 30), Uniform(-30, 30)} : platform::Vec2{};
    press(finger, at, Chance(0.1) ? Between(20, 120) : Between(1, 8), step);
  } else if (roll < 62) {
    // A touch anywhere: a tap, a hold, or a drag across the screen.
    const int finger = freeFinger();
    if (finger < 0) return;
    const bool drag = Chance(0.5);
    const platform::Vec2 step = drag ? platform::Vec2{Uniform(-40, 40), Uniform(-40, 40)} : platform::Vec2{};
    press(finger, RandomPoint(), Between(1, 90), step);
  } else if (roll < 71) {
    // A key: the back key most.
    const int k = Between(0, 9);
    const char* key = k < 6 ? kKeys[0] : k < 8 ? kKeys[1] : kKeys[2];
    Emit(std::string("key ") + key);
    if (key == kKeys[0]) {
      lastBack_ = runTime;
      backSinceButton_ = screen.buttons.empty() || backSinceButton_;
    }
  } else if (roll < 83) {
    // A named button pressed, or one held let go.
    if (!held_.empty() && Chance(0.5)) {
      const size_t i = static_cast<size_t>(Between(0, static_cast<int>(held_.size()) - 1));
      Emit("release " + held_[i]);
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      const std::string button = kButtons[static_cast<size_t>(Between(0, static_cast<int>(kButtons.size()) - 1))];
      if (std::find(held_.begin(), held_.end(), button) != held_.end()) return;
      Emit("press " + button);
      held_.push_back(button);
    }
  } else if (roll < 95) {
    // The stick or the look pushed somewhere, or let go.
    const char* axis = kAxes[static_cast<size_t>(Between(0, static_cast<int>(kAxes.size()) - 1))];
    char value[32];
    std::snprintf(value, sizeof value, "%.3f", Chance(0.25) ? 0.0 : static_cast<double>(Uniform(-1.0f, 1.0f)));
    Emit(std::string("axis ") + axis + " " + value);
  } else {
    // A pause: the game plays on for a while with the input as it is.
    idleFrames_ = Chance(0.1) ? Between(60, 300) : Between(5, 30);
  }
}

std::string Monkey::Summary(double runTime) const {
  std::string line = "monkey: " + std::to_string(fed_) + " events in " + Time(runTime) + " s of run time (seed " +
                     std::to_string(settings_.seed) + ")";
  if (stuck_) line += ", stuck in " + stuckWhere_;
  return line;
}

}  // namespace app
