#include "app/Runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/AdConfig.h"
#include "platform/AdNetworks.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneDump.h"
#include "platform/SceneLoader.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {

namespace {
constexpr const char* kDataFolderName = "badge-and-home";
constexpr const char* kLevelKey = "Level";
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
  return (fs::current_path() / kDataFolderName).string();
}

int CheckContent(const std::string& contentDir, std::ostream& out, std::ostream& err) {
  World world;
  SceneLibrary library(world, contentDir);
  std::vector<std::string> scenes = library.SceneNames();
  if (scenes.empty()) {
    err << "no scenes under " << contentDir << "/scenes\n";
    return 1;
  }
  size_t errors = 0;
  for (const std::string& name : scenes) {
    StagedScene staged;
    std::vector<ContentError> found = library.LoadNow(name, staged);
    for (const ContentError& e : found) err << e.Text() << '\n';
    out << name << ": " << (found.empty() ? "ok" : std::to_string(found.size()) + " error(s)") << " ("
        << staged.objects.size() << " objects)\n";
    errors += found.size();
  }
  out << scenes.size() << " scene(s) checked, " << errors << " error(s)\n";
  return errors == 0 ? 0 : 1;
}

int RunHeadless(const Options& options, const std::string& contentDir, const std::string& argv0, std::ostream& out,
                std::ostream& err) {
  InputScript script;
  if (!options.inputFile.empty()) {
    std::ifstream in(options.inputFile, std::ios::binary);
    if (!in) {
      err << "cannot read the input file '" << options.inputFile << "'\n";
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto problem = InputScript::Parse(text.str(), options.inputFile, script)) {
      err << *problem << '\n';
      return 2;
    }
  }

  DebugLog& log = DebugLog::Get();
  log.SetSink([&out](const LogLine& line) { out << DebugLog::Format(line) << '\n'; });
  Random::Seed(options.seed);

  PosixFileSystem fileSystem;
  SettingsStore store(FindDataDir(options), fileSystem);
  SettingsStore::SetCurrent(&store);
  AdNetworks ads(LoadAdConfig(FindConfigPath("ads.toml", argv0)), options.seed);
  AdNetworks::SetCurrent(&ads);
  struct Restore {
    ~Restore() {
      AdNetworks::SetCurrent(nullptr);
      SettingsStore::SetCurrent(nullptr);
      DebugLog::Get().SetSink(nullptr);
    }
  } restore;
  if (options.level) store.SetInt(kLevelKey, *options.level);

  World world;
  auto library = std::make_shared<SceneLibrary>(world, contentDir);
  world.SetSceneLibrary(library);
  StagedScene first;
  std::vector<ContentError> errors = library->LoadNow(options.scene, first);
  if (!errors.empty()) {
    for (const ContentError& e : errors) err << e.Text() << '\n';
    err << "scene '" << options.scene << "' has " << errors.size() << " content error(s)\n";
    return 1;
  }
  world.ReplaceScene(std::move(first));

  const double frame = 1.0 / options.fps;
  const long maxFrames = options.frames ? *options.frames
                         : options.seconds ? static_cast<long>(std::ceil(*options.seconds * options.fps - 1e-9))
                                           : 10L * options.fps;
  std::vector<double> dumps = options.dumpAt;
  std::sort(dumps.begin(), dumps.end());
  size_t nextDump = 0;
  for (long n = 0; n < maxFrames && !world.quitRequested(); ++n) {
    double runTime = static_cast<double>(n + 1) * frame;  // the time this frame ends at
    script.FeedUntil(runTime - frame);
    world.Step(frame);
    while (nextDump < dumps.size() && dumps[nextDump] <= runTime + kTimeEpsilon) {
      out << DumpSceneJson(world) << '\n';
      ++nextDump;
    }
  }
  out.flush();
  return world.contentErrorCount() == 0 ? 0 : 1;
}

}  // namespace app
