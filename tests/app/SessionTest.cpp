// A run of the shipped game through the session that the headless runner and the window
// share: keys held where the screen shows no controls move nobody (a conversation, the
// success shot), while the same keys walk her when the joystick is shown.
#include "app/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "autopilot/Autopilot.h"
#include "autopilot/Travel.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/ui/OnScreenControl.h"

namespace fs = std::filesystem;
using platform::ControlRole;
using platform::Input;
using platform::OnScreenControl;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("session-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void Start(int level, bool autopilot = false) {
    options_.headless = true;
    options_.scene = "MainScene";
    options_.level = level;
    options_.autopilot = autopilot;
    options_.dataDir = dir_.string();
    session_ = std::make_unique<app::Session>(options_, GAME_SOURCE_CONTENT_DIR, "game", out_, err_);
    ASSERT_EQ(session_->Start(), 0) << err_.str();
  }
  // The success shot: the camera on the active player rig (its first child) is on.
  bool SuccessShot() {
    const game::GameManager* hub = game::GameManager::Instance.Get();
    const auto* active = hub != nullptr ? hub->GetComponent<game::PlayerActive>() : nullptr;
    const platform::GameObject* rig = active != nullptr ? active->activeplayer.Get() : nullptr;
    return rig != nullptr && rig->GetChild(0) != nullptr && rig->GetChild(0)->activeInHierarchy();
  }
  void TearDown() override {
    session_.reset();
    Input::Reset();
    fs::remove_all(dir_);
  }

  platform::World& world() { return session_->world(); }
  void Seconds(double s) {
    for (int n = static_cast<int>(s / kFrame + 0.5); n > 0; --n) session_->Step(kFrame);
  }
  // Steps until `ready` holds, at most `limit` seconds; false when it never did.
  template <class F>
  bool Until(F ready, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
      if (ready()) return true;
      session_->Step(kFrame);
    }
    return ready();
  }
  bool Shown(ControlRole role) { return OnScreenControl::FindShown(world(), role) != nullptr; }
  bool Tap(ControlRole role) {
    OnScreenControl* c = OnScreenControl::FindClickable(world(), {role});
    if (c != nullptr) Input::Click(c->gameObject().GetHandle());
    return c != nullptr;
  }
  platform::GameObject& Her() { return *world().FindWithTag("Player"); }
  // Puts her inside the nearest marked step of the level, as if she had walked there.
  bool WalkIntoTheNextStep() {
    const autopilot::Sight sight = autopilot::LookAround(world(), "Levels");
    const autopilot::StepVolume* best = nullptr;
    for (const autopilot::StepVolume& v : sight.steps) {
      if (v.marked && (best == nullptr || platform::Distance(v.centre, Her().position()) <
                                              platform::Distance(best->centre, Her().position()))) {
        best = &v;
      }
    }
    if (best == nullptr) return false;
    Her().SetPosition({best->centre.x, Her().position().y, best->centre.z});
    return true;
  }
  void HoldKeys(float value) {
    Input::SetAxis("Vertical", value);
    Input::SetAxis("Horizontal", value);
  }
  // Holds the walking keys for `seconds` and returns how far she went.
  float WalkedWhileHolding(double seconds) {
    const platform::Vec3 from = Her().position();
    HoldKeys(1);
    Seconds(seconds);
    HoldKeys(0);
    return platform::Distance(from, Her().position());
  }

  fs::path dir_;
  app::Options options_;
  std::ostringstream out_, err_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(SessionTest, HeldKeysWalkHerOnlyWhileTheJoystickIsShown) {
  Start(0);
  ASSERT_TRUE(Until([&] { return Tap(ControlRole::Confirm); }, 20)) << "the mission box";
  ASSERT_TRUE(Until([&] { return Shown(ControlRole::Joystick); }, 10));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f) << "the joystick is shown: the keys walk her";

  // Walk up to the first conversation; it hides the joystick.
  ASSERT_TRUE(Until([&] {
    if (Shown(ControlRole::NextLine)) return true;
    WalkIntoTheNextStep();
    return false;
  }, 30));
  Seconds(0.5);
  ASSERT_TRUE(Shown(ControlRole::NextLine));
  ASSERT_FALSE(Shown(ControlRole::Joystick));
  const platform::Quat facing = Her().rotation();
  Input::SetAxis("LookX", 0.01f);  // the look keys held too: 1.8 degrees a frame
  EXPECT_LT(WalkedWhileHolding(2), 1e-4f) << "she walked out of the conversation";
  Input::SetAxis("LookX", 0);
  EXPECT_LT(std::fabs(platform::Dot(Her().forward(), facing * platform::Vec3::Forward()) - 1.0f), 1e-5f)
      << "she turned away in the conversation";

  // Talk (and read the boxes) and walk on to the last conversation, whose end is the
  // success shot.
  double lastTap = 0;
  ASSERT_TRUE(Until([&] {
    if (SuccessShot()) return true;
    lastTap += kFrame;
    if (lastTap > 0.4 && (Tap(ControlRole::NextLine) || Tap(ControlRole::Confirm) || (Shown(ControlRole::Joystick) && WalkIntoTheNextStep()))) {
      lastTap = 0;
    }
    return false;
  }, 90)) << "next line " << Shown(ControlRole::NextLine) << " joystick " << Shown(ControlRole::Joystick) << " steps "
           << autopilot::LookAround(world(), "Levels").steps.size() << " at " << Her().position().x << ","
           << Her().position().z << " t " << platform::Time::time();
  platform::GameObject* box = world().FindById("screens.success");
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->activeInHierarchy());
  const platform::Vec3 from = Her().position();
  HoldKeys(1);
  ASSERT_TRUE(Until([&] { return box->activeInHierarchy(); }, 10)) << "the success box";
  EXPECT_LT(platform::Distance(from, Her().position()), 1e-4f) << "she walked during the success shot";
}

// Level 9 drives the kids home from school: its success shot frames her at home, on the
// driveway, not at the station's parking where she got in. The shot starts behind the
// black of the arrival, so it is looked at once neither cover is up any more.
TEST_F(SessionTest, LevelNineEndsWithHerAtHome) {
  Start(9, true);
  auto covered = [&] {
    for (const char* id : {"screens.fade", "screens.fadeCutScene"}) {
      if (world().FindById(id)->activeInHierarchy()) return true;
    }
    return false;
  };
  ASSERT_TRUE(Until([&] { return SuccessShot() && !covered(); }, 120)) << session_->pilot()->Summary();
  const platform::GameObject* home = world().FindById("drop0");
  const platform::GameObject* station = world().FindById("drop1");
  ASSERT_TRUE(home != nullptr && station != nullptr);
  EXPECT_LT(platform::Distance(Her().position(), home->position()), 3.0f);
  EXPECT_FALSE(world().FindById("car.dashboard")->activeInHierarchy()) << "the dashboard over the shot";
  ASSERT_TRUE(Until([&] { return session_->pilot()->Done(); }, 30));
  EXPECT_EQ(session_->pilot()->ExitCode(), 0) << session_->pilot()->Summary();
}

// --report-saves prints what the store opened with and each save as it starts and once it
// is on disk, flushed; without it the output holds none of these lines.
TEST_F(SessionTest, ReportSavesShowsEverySaveAndWhatTheNextStartOpens) {
  options_.reportSaves = true;
  Start(3);
  EXPECT_EQ(out_.str(),
            "settings: opened generation 0 {}\n"
            "settings: saving generation 1 {Level 3}\n"
            "settings: saved generation 1\n");
  session_.reset();
  out_.str("");
  Start(5);
  EXPECT_EQ(out_.str(),
            "settings: opened generation 1 {Level 3}\n"
            "settings: saving generation 2 {Level 5}\n"
            "settings: saved generation 2\n");
  session_.reset();
  out_.str("");
  options_.reportSaves = false;
  Start(6);
  EXPECT_EQ(out_.str().find("settings:"), std::string::npos) << out_.str();
}

}  // namespace
