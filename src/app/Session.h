// One run of the game, shared by the headless runner and the desktop window: it installs
// the log sink, the seeded random source, the settings store and the ad networks, loads
// the first scene, and steps the world one frame at a time, feeding the scripted input and,
// with --autopilot, letting the autopilot play before each frame. The front end only
// decides how long a frame is and what happens after it (a dump, a drawing, the end of an
// autopilot run).
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/AxisGate.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Input.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/World.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/PointerRouter.h"

namespace autopilot {
class Autopilot;
struct Touch;
}  // namespace autopilot

namespace app {

class Session {
 public:
  // Log lines go to `out`, problems of the set-up to `err`.
  Session(const Options& options, std::string contentDir, std::string argv0, std::ostream& out, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the input script and loads the first scene (with --autopilot, the one the
  // autopilot starts from). Returns 0, or the exit code of the failure (2: a bad input
  // file; 1: a content error), already reported on `err`.
  int Start();

  // Feeds the input due by the end of the last frame (the script's, then the monkey's or the
  // autopilot's),
  // lets the player's axes through only while the screen shows their controls (AxisGate.h)
  // and steps the world by `frameTime`.
  void Step(double frameTime);
  // Feeds the script's input due by now (Step does too; a front end that gathers its own
  // devices' input before Step calls this first, so scripted touches join its devices').
  void FeedScript();
  // Where the script's touches go. By default the session routes them itself, by the
  // runtime's pointer rule, on a virtual window of --width x --height pixels (1280 x 720
  // unless given) whose UI is drawn at that size; the desktop window takes them instead and
  // feeds them as real touches.
  void SetTouchSink(platform::InputScript::TouchSink sink) { touchSink_ = std::move(sink); }

  // The autopilot of an --autopilot run once started; null otherwise.
  autopilot::Autopilot* pilot() const { return pilot_.get(); }
  // The monkey of a --monkey run; null otherwise.
  const Monkey* monkey() const { return monkey_.get(); }

  platform::World& world() { return *world_; }
  // The virtual window of a headless run, in pixels: --width x --height, 1280 x 720 unless
  // given. Scripted touches land on it and the scene dump lays the UI out on it.
  platform::Vec2 screen() const { return screen_; }
  // Seconds of run time stepped so far (counts on while the game is paused).
  double runTime() const { return runTime_; }
  bool quitRequested() const { return world_->quitRequested(); }
  // The process exit code of a run that ended now: 1 when content errors were logged.
  // 4 when the monkey found the game stuck.
  int ExitCode() const;

 private:
  Options options_;
  std::string contentDir_;
  std::string argv0_;
  std::ostream& out_;
  std::ostream& err_;
  platform::InputScript script_;
  platform::PosixFileSystem fileSystem_;
  std::unique_ptr<platform::SettingsStore> store_;
  std::unique_ptr<platform::AdNetworks> ads_;
  std::unique_ptr<platform::World> world_;
  std::unique_ptr<autopilot::Autopilot> pilot_;
  std::unique_ptr<Monkey> monkey_;
  // The monkey's input of this frame, fed as a script's.
  void FeedMonkey();
  platform::InputFeed feed_;
  platform::PointerRouter router_{feed_};
  void Touch(const platform::InputScript::Event& e);
  // With --report-saves: prints what the store opened with, and every save as it starts
  // and as it ends ("settings: saved generation 7" once it is on disk).
  void ReportSaves();
  // With --record-touches: routes one of the autopilot's touches as the input file will,
  // and writes it there.
  void RecordTouch(const autopilot::Touch& touch);
  std::unique_ptr<std::ofstream> record_;
  platform::Vec2 screen_{1280.0f, 720.0f};  // the virtual window, in pixels
  platform::InputScript::TouchSink touchSink_;
  AxisGate gate_;
  double runTime_ = 0;
};

}  // namespace app
