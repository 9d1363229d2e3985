// The autopilot's decisions, one frame at a time, from what is on screen:
//
//   1. A box that ends or breaks the level: the success box (stop there with a level set,
//      else press next), the final panel (stop), the failed box (retry, then give up).
//   2. A keypad (the cash machine's): type the PIN or the amount and confirm (Keypad.h).
//   3. The level selector: press the highest open level (or the asked one when open).
//   4. Buttons that move the game on: play, OK, next line, continue, resume, get in.
//   5. In the gameplay scene, what a fingerprint panel shows to press (Fingerprint.h);
//      else a runaway whose marker shows (Catch.h): run it down and press the catch button
//      as it shows; else a labelled button that is not one of the standing controls: the
//      action a step offers.
//   6. On foot with an enemy near: fight it (Fight.h), whatever step is showing.
//   7. Otherwise, while the view is on its character (not through a cut scene's camera),
//      go to the nearest marked step volume of the level (Travel.h), on foot or by car,
//      and wait inside it while its task plays out; step out and in again when nothing
//      happens. A marked volume that drives away is chased by car and rammed, again and
//      again, parting between rams (Chase.h). Once the screen has spoken of a race, a long
//      clear run on foot is sprinted (Race.h).
//
// Buttons are told apart by their captions and the texts of their panels, as a person
// reads them. Clicks are paced like a person's taps: a button is tapped only once it has
// been on screen for a moment (a box that flashes up for a frame is not), one tap at a
// time, and the same button not again before a second has passed.
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <cstdio>
#include <string_view>

#include "autopilot/Catch.h"
#include "autopilot/Chase.h"
#include "autopilot/Fingerprint.h"
#include "autopilot/Fight.h"
#include "autopilot/Keypad.h"
#include "autopilot/Race.h"
#include "autopilot/Screen.h"
#include "autopilot/Travel.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/InputFeed.h"

namespace autopilot {

using platform::Input;

namespace {

constexpr const char* kGameplayScene = "MainScene";
constexpr std::string_view kSuccessTitle = "Level Complete";
constexpr std::string_view kFinalTitle = "All levels complete!";
constexpr std::string_view kFailedTitle = "Level Failed";
constexpr std::string_view kNext = "Next";
constexpr std::string_view kRetry = "Retry";
// Pressed whenever shown, in this order of preference.
constexpr std::array<std::string_view, 9> kGoOn = {"Play", "OK", "Next", "Continue", "Resume", "Get in", ">", ">>", "Next line"};
// Never pressed as an action: the buttons that leave, restart, skip or sell, and the
// standing controls (known by their role, whatever their caption).
constexpr std::array<std::string_view, 18> kNever = {
    "Home", "Replay", "Restart", "Retry", "Skip level", "Yes",  "No",   "Rate", "Rate Us",
    "Later", "+ Coins", "Reset", "More Games", "Exit", "Levels", "Back", "Menu", "Quit"};
constexpr std::array<platform::ControlRole, 10> kStandingControls = {
    platform::ControlRole::Joystick,  platform::ControlRole::LookPad,    platform::ControlRole::InputButton,
    platform::ControlRole::GetOut,    platform::ControlRole::Siren,      platform::ControlRole::Pause,
    platform::ControlRole::SteerLeft, platform::ControlRole::SteerRight, platform::ControlRole::Accelerate,
    platform::ControlRole::Brake};

constexpr double kReaction = 0.25;      // a button is tapped once shown this long
constexpr double kTapGap = 0.35;        // seconds between two taps
constexpr double kSameButtonGap = 1.0;  // before the same button is tapped again
constexpr double kSuccessBeat = 1.0;    // a look at the success box before next
constexpr double kInsidePatience = 6.0; // standing in a volume with nothing happening
constexpr double kStepOutFor = 1.5;
constexpr double kUnmarkedAfter = 5.0;  // no marker shown for this long: try unmarked volumes

std::optional<int> LevelCaption(std::string_view caption) {
  int n = 0;
  auto [end, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), n);
  if (ec != std::errc() || end != caption.data() + caption.size() || n < 1) return std::nullopt;
  return n - 1;  // the buttons count levels from 1
}

template <class T, size_t N>
bool OneOf(const std::array<T, N>& list, const T& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

}  // namespace

struct Autopilot::State {
  Settings settings;
  bool done = false;
  int exitCode = 1;
  std::string outcome;
  std::string waitingFor = "the first frame";

  // The level being played, as chosen or asked for.
  std::optional<int> level;
  std::string scene;
  double levelStart = 0;  // game time the gameplay scene came up
  bool stepSeen = false;
  bool successSeen = false;
  double successAt = 0;
  bool failedShown = false;
  int failures = 0;
  struct Completed {
    int level;  // -1: not known (the run started inside a level it was not told of)
    double seconds;
  };
  std::vector<Completed> completed;

  double lastTap = -1e9;
  platform::Handle lastTapped;
  // When each button now pressable came up (run time): a person needs a moment to see it.
  std::map<platform::Handle, double> shownSince;

  std::optional<Fingers> fingers;
  bool driving = false;  // what the stick of this frame moves

  Traveller traveller;
  Racer racer;
  Chaser chaser;
  Catcher catcher;
  Fighter fighter;
  // This frame's fight, if any, and whether the last frame's was one (its look and attack
  // button are let go of once the fight is over).
  std::optional<FightMove> fight;
  bool fought = false;
  bool attackHeld = false;
  platform::Handle target;
  double insideSince = -1;
  double stepOutUntil = -1;
  platform::Vec3 stepOutFrom;
  double lastMarked = -1e9;
  int reentries = 0;

  std::string LevelName() const { return level ? "level " + std::to_string(*level) : "the level"; }

  void Finish(int code, std::string what) {
    done = true;
    exitCode = code;
    outcome = std::move(what);
  }

  std::string CompletedList() const {
    std::string s;
    for (const Completed& c : completed) {
      if (!s.empty()) s += ", ";
      s += (c.level >= 0 ? std::to_string(c.level) : std::string("?")) + " (" + Seconds(c.seconds) + ")";
    }
    return s;
  }

  // `told` is what the log says was tapped instead of the caption (a digit of a PIN is
  // never written down).
  bool Tap(const ShownButton& button, double runTime, std::string_view told = {}) {
    auto seen = shownSince.find(button.object);
    if (seen == shownSince.end() || runTime - seen->second < kReaction) return false;
    if (runTime - lastTap < kTapGap) return false;
    if (button.object == lastTapped && runTime - lastTap < kSameButtonGap) return false;
    if (fingers) {
      fingers->Tap(button.centre);
    } else {
      Input::Click(button.object);
    }
    if (!told.empty()) {
      platform::Log("Autopilot: tap " + std::string(told));
    } else {
      platform::Log("Autopilot: tap '" + (button.caption.empty() ? std::string("(picture)") : button.caption) + "'");
    }
    lastTap = runTime;
    lastTapped = button.object;
    return true;
  }

  void EnterScene(const std::string& name) {
    scene = name;
    traveller.Reset();
    racer.Reset();
    chaser.Reset();
    catcher.Reset();
    fighter.Reset();
    target = {};
    insideSince = -1;
    stepOutUntil = -1;
    if (name == kGameplayScene) {
      levelStart = platform::Time::time();
      lastMarked = levelStart;
      stepSeen = false;
      successSeen = false;
      failedShown = false;
      if (!level) level = settings.level;
    }
  }

  Stick Decide(platform::World& world, double runTime);
  // The look and the attack button of this frame's fight (and letting go of them after).
  // By touch the look pad is dragged and the attack button tapped where it shows.
  void ApplyFight(platform::World& world);
  Stick Play(platform::World& world, const ScreenView& screen, double runTime);
};

Autopilot::Autopilot(Settings settings) : state_(std::make_unique<State>()) {
  state_->settings = std::move(settings);
  state_->level = state_->settings.level;
  if (state_->settings.touch) state_->fingers.emplace(state_->settings.touch, state_->settings.screen);
}

Autopilot::~Autopilot() = default;

void Autopilot::BeforeFrame(platform::World& world, double runTime) {
  State& s = *state_;
  Stick stick;
  s.driving = false;
  s.fight.reset();
  if (!s.done) stick = s.Decide(world, runTime);
  s.ApplyFight(world);
  s.racer.EndFrame();
  if (s.fingers) {
    if (s.done) {
      s.fingers->LiftAll();
    } else {
      s.fingers->Push(world, stick, s.driving);
    }
    return;
  }
  Input::SetAxis("Horizontal", stick.horizontal);
  Input::SetAxis("Vertical", stick.vertical);
}

Stick Autopilot::State::Decide(platform::World& world, double runTime) {
  if (world.sceneName() != scene) EnterScene(world.sceneName());
  const ScreenView screen = ReadScreen(world, settings.screen);
  racer.Look(screen);
  const double now = platform::Time::time();
  std::map<platform::Handle, double> shown;
  for (const ShownButton& b : screen.buttons) {
    auto it = shownSince.find(b.object);
    shown[b.object] = it != shownSince.end() ? it->second : runTime;
  }
  shownSince = std::move(shown);

  if (screen.Shows(kSuccessTitle) || screen.Shows(kFinalTitle)) {
    if (!successSeen) {
      successSeen = true;
      successAt = runTime;
      completed.push_back({level.value_or(-1), now - levelStart});
      failures = 0;  // the retries are per level
    }
    // Asked for a level but started before it (from the menu, say): play on up to it.
    if (settings.level && level == settings.level) {
      Finish(0, "reached the success box of level " + std::to_string(*settings.level) + " in " +
                    Seconds(completed.back().seconds) + " of game time (stuck " +
                    std::to_string(traveller.stuckCount()) + " time(s) on the way)");
      return {};
    }
    if (screen.Shows(kFinalTitle)) {
      Finish(0, "played every level: " + CompletedList());
      return {};
    }
    waitingFor = "the next button of the success box";
    if (const ShownButton* next = screen.Button(kNext); next != nullptr && runTime - successAt >= kSuccessBeat) {
      if (Tap(*next, runTime) && level) level = *level + 1;
    }
    return {};
  }

  if (screen.Shows(kFailedTitle)) {
    if (!failedShown) {
      failedShown = true;
      ++failures;
    }
    if (failures > settings.retries) {
      Finish(1, LevelName() + " failed " + std::to_string(failures) + " time(s)");
      return {};
    }
    waitingFor = "the retry button of the failed box";
    if (const ShownButton* retry = screen.Button(kRetry)) Tap(*retry, runTime);
    return {};
  }

  // Its digits would pass for level buttons: the keypad comes before the level selector.
  if (const std::optional<KeyPress> press = NextKey(screen)) {
    waitingFor = "the keypad";
    Tap(*press->key, runTime, press->digit ? "a digit key of the keypad" : std::string_view{});
    return {};
  }

  // The level selector: the highest open level, or the one asked for when it is open.
  const ShownButton* pick = nullptr;
  int pickLevel = -1;
  for (const ShownButton& b : screen.buttons) {
    auto n = LevelCaption(b.caption);
    if (!n) continue;
    if (settings.level && *n == *settings.level) {
      pick = &b;
      pickLevel = *n;
      break;
    }
    if (*n > pickLevel) {
      pick = &b;
      pickLevel = *n;
    }
  }
  if (pick != nullptr) {
    waitingFor = "the level selector";
    if (Tap(*pick, runTime)) level = pickLevel;
    return {};
  }

  for (std::string_view caption : kGoOn) {
    if (const ShownButton* b = screen.Button(caption)) {
      waitingFor = "the '" + std::string(caption) + "' button";
      Tap(*b, runTime);
      return {};
    }
  }

  if (scene != kGameplayScene) {
    waitingFor = scene.empty() ? "a scene" : "the " + scene + " scene";
    return {};
  }
  return Play(world, screen, runTime);
}

Stick Autopilot::State::Play(platform::World& world, const ScreenView& screen, double runTime) {
  const double now = platform::Time::time();
  if (now - levelStart > settings.levelTimeLimit) {
    Finish(1, "gave up on " + LevelName() + " after " + Seconds(now - levelStart) + " of game time, waiting for " +
                  waitingFor);
    return {};
  }

  // A fingerprint panel: press what it shows (its scanner is a picture, not a caption).
  if (const ShownButton* b = FingerprintPanelButton(screen)) {
    waitingFor = "the fingerprint panel's " + (b->caption.empty() ? std::string("picture") : "'" + b->caption + "'");
    Tap(*b, runTime);
    return {};
  }

  // A runaway to catch comes before the steps: it is what the marker shows.
  if (Sight sight = LookAround(world, settings.levelsRoot); sight.me != nullptr && sight.inView && !sight.driving) {
    if (const platform::GameObject* runaway = catcher.Runaway(world, settings.levelsRoot, *sight.me)) {
      CatchPlay play = catcher.Chase(world, screen, *sight.me, *runaway, now);
      waitingFor = play.doing;
      if (play.press != nullptr) Tap(*play.press, runTime);
      return play.stick;
    }
  }

  // The action a step offers: a labelled button that is none of the standing controls.
  for (const ShownButton& b : screen.buttons) {
    if (b.caption.empty() || OneOf(kNever, std::string_view(b.caption)) || OneOf(kStandingControls, b.role)) continue;
    waitingFor = "the '" + b.caption + "' button";
    Tap(b, runTime);
    return {};
  }

  Sight sight = LookAround(world, settings.levelsRoot);
  if (sight.me == nullptr) {
    waitingFor = "my character to appear";
    return {};
  }
  if (!sight.inView) {
    waitingFor = "the view to come back to me (" + LevelName() + ")";
    return {};
  }
  // Her bar is read off the screen only with an enemy near (a read lays the screen out).
  if (!sight.driving && NearestEnemy(world, *sight.me, fighter.tuning().engageRange) != nullptr) {
    fight = fighter.Step(world, *sight.me, ShownHealth(world, settings.screen), now);
    if (fight) {
      waitingFor = "the fight to be won (" + LevelName() + ")";
      target = {};
      insideSince = -1;
      return fight->stick;
    }
  }
  if (sight.steps.empty()) {
    if (!stepSeen && now - levelStart > settings.emptyLevelWait) {
      const std::string what = LevelName() + " shows no step to go to";
      if (settings.level || completed.empty()) {
        Finish(1, what);
      } else {
        Finish(0, "completed levels " + CompletedList() + "; " + what);
      }
    } else {
      waitingFor = "the next step to show (" + LevelName() + ")";
    }
    target = {};
    return {};
  }
  stepSeen = true;
  driving = sight.driving;

  // Keep the step chosen while it is there; else the nearest marked one. Unmarked volumes
  // (a door's, a finish without a marker) are tried only once no marker has been shown
  // for a while.
  const bool anyMarked = std::any_of(sight.steps.begin(), sight.steps.end(), [](const StepVolume& v) { return v.marked; });
  if (anyMarked) lastMarked = now;
  const bool takeUnmarked = !anyMarked && now - lastMarked > kUnmarkedAfter;
  const StepVolume* goal = nullptr;
  for (const StepVolume& v : sight.steps) {
    if (v.collider == target && (v.marked || takeUnmarked)) goal = &v;
  }
  if (goal == nullptr) {
    float best = 1e30f;
    for (const StepVolume& v : sight.steps) {
      if (!v.marked && !takeUnmarked) continue;
      const float d = platform::Distance(v.centre, sight.me->position());
      if (d < best) {
        best = d;
        goal = &v;
      }
    }
    if (goal == nullptr) {
      waitingFor = "a marked step to show (" + LevelName() + ")";
      target = {};
      return {};
    }
    target = goal->collider;
    traveller.Reset();
    insideSince = -1;
    reentries = 0;
  }

  if (sight.driving && chaser.Flees(*goal, now)) {
    waitingFor = "ramming " + goal->name + " (" + std::to_string(chaser.rams()) + " ram(s) so far)";
    return chaser.Ram(world, *sight.me, *goal, Inside(*sight.me, *goal), traveller, now);
  }
  if (now < stepOutUntil) {
    waitingFor = "stepping out of " + goal->name + " to enter it again";
    return traveller.Away(*sight.me, stepOutFrom);
  }
  if (Inside(*sight.me, *goal)) {
    if (insideSince < 0) insideSince = now;
    waitingFor = goal->name + " to play out (standing in it for " + Seconds(now - insideSince) + ")";
    if (!sight.driving && now - insideSince > kInsidePatience) {
      insideSince = -1;
      ++reentries;
      stepOutFrom = goal->centre;
      stepOutUntil = now + kStepOutFor;
    }
    return sight.driving ? Traveller::Brake(*sight.me) : Stick{};
  }
  insideSince = -1;
  platform::Vec3 point = goal->centre;
  point.y = sight.me->position().y;
  Stick stick = traveller.Toward(world, *sight.me, point, sight.driving, now);
  if (!sight.driving) racer.Run(world, screen, *sight.me, point, stick, fingers.has_value());
  waitingFor = std::string(racer.sprinting() ? "sprinting" : sight.driving ? "driving" : "walking") + " to " +
               goal->name + " (" +
               Metres(traveller.remaining()) + " to go, stuck " + std::to_string(traveller.stuckCount()) + " time(s))";
  return stick;
}

void Autopilot::State::ApplyFight(platform::World& world) {
  if (attackHeld) {
    Input::ReleaseButton("Fire1");
    attackHeld = false;
  }
  const bool fighting = fight.has_value();
  if (fingers) {
    fingers->Look(world, fighting ? fight->look : 0.0f);
    if (fighting && fight->strike) {
      for (const ShownButton& b : ReadScreen(world, settings.screen).buttons) {
        if (b.role == platform::ControlRole::InputButton && b.caption == "Attack") fingers->Tap(b.centre);
      }
    }
    fought = fighting;
    return;
  }
  if (fighting || fought) Input::SetAxis(platform::kLookAxis, fighting ? fight->look : 0.0f);
  if (fighting && fight->strike) {
    Input::PressButton("Fire1");
    attackHeld = true;
  }
  fought = fighting;
}

std::string StartScene(const std::string& scene, std::optional<int> level) {
  return level && scene == "MainMenu" ? kGameplayScene : scene;
}

bool Autopilot::Done() const { return state_->done; }

int Autopilot::ExitCode() const { return state_->done ? state_->exitCode : 1; }

std::string Autopilot::Summary() const {
  const State& s = *state_;
  if (s.done) return "autopilot: " + s.outcome;
  std::string line = "autopilot: stopped before the end, waiting for " + s.waitingFor;
  if (!s.completed.empty()) line += "; completed levels " + s.CompletedList();
  return line;
}

}  // namespace autopilot
