#include "app/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/ScreenDump.h"
#include "app/Session.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {

namespace {
constexpr const char* kDataFolderName = "badge-and-home";
}  // namespace

std::string FindContentDir(const Options& options, const std::string& argv0) {
  if (!options.contentDir.empty()) return options.contentDir;
  if (const char* env = std::getenv("GAME_CONTENT_DIR"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "content" / "scenes", ec)) return (dir / "content").string();
  }
  return GAME_SOURCE_CONTENT_DIR;
}

std::string FindDataDir(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return (fs::path(xdg) / kDataFolderName).string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return (fs::path(home) / ".local" / "share" / kDataFolderName).string();
  }
  std::error_code ec;
  fs::path here = fs::current_path(ec);  // fails when the working folder is gone
  return (ec ? fs::path(kDataFolderName) : here / kDataFolderName).string();
}

int CheckContent(const std::string& contentDir, std::ostream& out, std::ostream& err) {
  World world;
  // Every line logged during the check goes to `err` in the log's own form, so a content
  // error reads "[   0.000] error: scenes/X.toml:3:1: ..." like every other error line.
  DebugLog& log = DebugLog::Get();
  log.SetSink([&err](const LogLine& line) { err << DebugLog::Format(line) << '\n'; });
  struct SinkReset {
    ~SinkReset() { DebugLog::Get().SetSink(nullptr); }
  } sinkReset;
  const int errorsBefore = log.Count(LogLevel::Error);
  SceneLibrary library(world, contentDir);
  std::vector<std::string> scenes = library.SceneNames();
  if (scenes.empty()) {
    LogError("no scenes under " + contentDir + "/scenes");
    return 1;
  }
  size_t errors = 0;
  for (const std::string& name : scenes) {
    StagedScene staged;
    std::vector<ContentError> found = library.LoadNow(name, staged);
    for (const ContentError& e : found) LogError(e.Text());
    out << name << ": " << (found.empty() ? "ok" : std::to_string(found.size()) + " error(s)") << " ("
        << staged.objects.size() << " objects)\n";
    errors += found.size();
  }
  out << scenes.size() << " scene(s) checked, " << errors << " error(s)\n";
  // An error line from anywhere (not only the loader's list) fails the check.
  return errors == 0 && log.Count(LogLevel::Error) == errorsBefore ? 0 : 1;
}

int RunHeadless(const Options& options, const std::string& contentDir, const std::string& argv0, std::ostream& out,
                std::ostream& err) {
  Session session(options, contentDir, argv0, out, err);
  if (int code = session.Start(); code != 0) return code;
  autopilot::Autopilot* pilot = session.pilot();

  const double frame = 1.0 / options.fps;
  // Unbounded by the command line, the autopilot runs until it is done, within a bound
  // well past its own time limits.
  long defaultFrames = 10L * options.fps;
  if (pilot) {
    autopilot::Settings defaults;
    const double seconds = (options.level ? 1.0 : 36.0) * (defaults.levelTimeLimit + 60.0);
    defaultFrames = static_cast<long>(std::ceil(seconds * options.fps));
  }
  // The monkey's run ends once its events are fed; this bound, ten seconds an event, is
  // only a backstop.
  if (options.monkey) defaultFrames = *options.monkey * 10L * options.fps;
  const long maxFrames = options.frames ? *options.frames
                         : options.seconds ? static_cast<long>(std::ceil(*options.seconds * options.fps - 1e-9))
                                       : defaultFrames;
  std::vector<double> dumps = options.dumpAt;
  std::sort(dumps.begin(), dumps.end());
  size_t nextDump = 0;
  for (long n = 0; n < maxFrames && !session.quitRequested(); ++n) {
    double runTime = static_cast<double>(n + 1) * frame;  // the time this frame ends at
    session.Step(frame);
    while (nextDump < dumps.size() && dumps[nextDump] <= runTime + kTimeEpsilon) {
      out << DumpSceneJson(session.world(), ScreenJson(session.world(), session.screen())) << '\n';
      ++nextDump;
    }
    if (pilot && pilot->Done()) break;
    if (session.monkey() && session.monkey()->Done()) break;
  }
  if (pilot) out << pilot->Summary() << '\n';
  if (session.monkey()) out << session.monkey()->Summary(session.runTime()) << '\n';
  out.flush();
  if (int code = session.ExitCode(); code != 0 || !pilot) return code;
  return pilot->ExitCode();
}

}  // namespace app
