#include "app/Session.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "app/AxisGate.h"
#include "app/Runner.h"
#include "autopilot/Autopilot.h"
#include "cutscenes/View.h"
#include "platform/simulated/AdConfig.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace app {

namespace {
constexpr const char* kLevelKey = "Level";
constexpr const char* kOpenedLevelKey = "SavedLevel";
}  // namespace

Session::Session(const Options& options, std::string contentDir, std::string argv0, std::ostream& out,
                 std::ostream& err)
    : options_(options), contentDir_(std::move(contentDir)), argv0_(std::move(argv0)), out_(out), err_(err) {}

Session::~Session() {
  if (record_ && pilot_) {
    char at[32];
    std::snprintf(at, sizeof at, "%.6f", runTime_);
    *record_ << "# done at " << at << ": " << pilot_->Summary() << '\n';
  }
  record_.reset();
  pilot_.reset();
  world_.reset();
  AdNetworks::SetCurrent(nullptr);
  SettingsStore::SetCurrent(nullptr);
  DebugLog::Get().SetSink(nullptr);
}

int Session::Start() {
  if (!options_.inputFile.empty()) {
    std::string text;
    if (auto problem = ReadRegularFile(options_.inputFile, kMaxReadFileBytes, text)) {
      err_ << "cannot read the input file '" << options_.inputFile << "': " << *problem << '\n';
      return 2;
    }
    if (auto problem = InputScript::Parse(text, options_.inputFile, script_)) {
      err_ << *problem << '\n';
      return 2;
    }
  }

  std::ostream& out = out_;
  DebugLog::Get().SetSink([&out](const LogLine& line) { out << DebugLog::Format(line) << '\n'; });
  Random::Seed(options_.seed);
  store_ = std::make_unique<SettingsStore>(FindDataDir(options_), fileSystem_);
  SettingsStore::SetCurrent(store_.get());
  if (options_.reportSaves) ReportSaves();
  ads_ = std::make_unique<AdNetworks>(LoadAdConfig(FindConfigPath("ads.toml", argv0_)), options_.seed);
  AdNetworks::SetCurrent(ads_.get());
  if (options_.level) store_->SetInt(kLevelKey, *options_.level);
  // Open in the level selector, as if the levels before it were played.
  if (options_.unlock && store_->GetInt(kOpenedLevelKey) < *options_.unlock) {
    store_->SetInt(kOpenedLevelKey, *options_.unlock);
  }

  if (options_.width > 0) screen_.x = static_cast<float>(options_.width);
  if (options_.height > 0) screen_.y = static_cast<float>(options_.height);
  router_.SetCover({[] { return AdNetworks::Current().fullScreenAd().has_value(); },
                    [] { AdNetworks::Current().CloseTopAd(); }});
  world_ = std::make_unique<World>();
  DriveAdNetworksFrom(*world_);
  auto library = std::make_shared<SceneLibrary>(*world_, contentDir_);
  world_->SetSceneLibrary(library);
  const bool byTouch = !options_.recordTouchesFile.empty();
  if (byTouch) {
    record_ = std::make_unique<std::ofstream>(options_.recordTouchesFile, std::ios::binary | std::ios::trunc);
    if (!*record_) {
      err_ << "cannot write the touches to '" << options_.recordTouchesFile << "'\n";
      return 2;
    }
    *record_ << "# Touches alone that play this run from the " << options_.scene << " scene";
    if (options_.level) *record_ << " to the success box of level " << *options_.level;
    *record_ << ", recorded from the autopilot playing by touch. Played again with a fresh data folder by\n#   game";
    if (options_.level) *record_ << " --level " << *options_.level;
    if (options_.unlock) *record_ << " --unlock " << *options_.unlock;
    *record_ << " --seed " << options_.seed << " --width " << static_cast<int>(screen_.x) << " --height "
             << static_cast<int>(screen_.y) << " --input FILE\n";
  }
  // Recording touches the autopilot goes through the menus as a person does.
  const std::string scene = options_.autopilot && !byTouch ? autopilot::StartScene(options_.scene, options_.level)
                                                           : options_.scene;
  StagedScene first;
  std::vector<ContentError> errors = library->LoadNow(scene, first);
  if (!errors.empty()) {
    for (const ContentError& e : errors) err_ << DebugLog::Format({0.0, e.Text(), LogLevel::Error}) << '\n';
    err_ << "scene '" << scene << "' has " << errors.size() << " content error(s)\n";
    return 1;
  }
  world_->ReplaceScene(std::move(first));
  if (!options_.view.empty()) {
    game::View* view = game::FindView(*world_, options_.view);
    if (view == nullptr) {
      const std::string names = game::ViewNames(*world_);
      err_ << "game: no view '" << options_.view << "' in scene '" << scene << "'; "
           << (names.empty() ? "it has no views" : "its views: " + names) << "\n(see game --help)\n";
      return 2;
    }
    view->gameObject().SetActive(true);
  }
  if (options_.monkey) {
    MonkeySettings settings;
    settings.events = *options_.monkey;
    settings.seed = options_.seed;
    settings.screen = screen_;
    monkey_ = std::make_unique<Monkey>(settings);
  }
  if (options_.autopilot) {
    autopilot::Settings settings;
    settings.level = options_.level;
    settings.screen = screen_;
    if (byTouch) settings.touch = [this](const autopilot::Touch& t) { RecordTouch(t); };
    pilot_ = std::make_unique<autopilot::Autopilot>(std::move(settings));
  }
  return 0;
}

void Session::Touch(const platform::InputScript::Event& e) {
  // As the window maps a finger: window pixels from the top-left to UI pixels from the
  // bottom-left, fingers numbered from 1 (the window's mouse is -1).
  const auto [fx, fy] = e.WindowFractions(screen_.x, screen_.y);
  const platform::Vec2 ui{fx * screen_.x, (1.0f - fy) * screen_.y};
  const int64_t id = e.finger + 1;
  if (e.name == "down") {
    router_.Down(id, ui, *world_, screen_);
  } else if (e.name == "move") {
    router_.Move(id, ui, *world_, screen_);
  } else {
    router_.Up(id, ui, *world_, screen_);
  }
}

void Session::RecordTouch(const autopilot::Touch& t) {
  // Written as the input file has it (window pixels from the top-left, floats that read
  // back exactly) and routed from what is written, so the file plays the same run.
  const char* kind = t.kind == autopilot::Touch::Kind::Down ? "down" : t.kind == autopilot::Touch::Kind::Move ? "move" : "up";
  char line[128];
  std::snprintf(line, sizeof line, "%.6f touch %s %lld %.9g %.9g", runTime_, kind, static_cast<long long>(t.finger),
                static_cast<double>(t.at.x), static_cast<double>(screen_.y - t.at.y));
  InputScript one;
  if (auto problem = InputScript::Parse(line, "touch", one); problem || one.events().size() != 1) {
    LogError("autopilot: a touch the input file cannot hold: " + std::string(line));
    return;
  }
  *record_ << line << '\n';
  Touch(one.events().front());
}

void Session::FeedScript() {
  script_.FeedUntil(
      runTime_, touchSink_ ? touchSink_ : [this](const platform::InputScript::Event& e) { Touch(e); },
      [this](std::string_view id) {
        const platform::GameObject* object = world_->FindById(id);
        return object != nullptr && object->activeInHierarchy();
      });
}

void Session::ReportSaves() {
  // Each line is flushed at once: a run killed right after a save still shows it.
  std::ostream& out = out_;
  out << "settings: opened generation " << store_->generation() << ' ' << SettingsStore::Describe(store_->values())
      << std::endl;
  store_->SetCommitListener([&out](SettingsStore::CommitStage stage, uint64_t generation,
                                   const SettingsStore::Values& values) {
    switch (stage) {
      case SettingsStore::CommitStage::kStarting:
        out << "settings: saving generation " << generation << ' ' << SettingsStore::Describe(values) << std::endl;
        break;
      case SettingsStore::CommitStage::kSaved:
        out << "settings: saved generation " << generation << std::endl;
        break;
      case SettingsStore::CommitStage::kFailed:
        out << "settings: failed to save generation " << generation << std::endl;
        break;
    }
  });
}

int Session::ExitCode() const {
  if (world_->contentErrorCount() != 0) return 1;
  return monkey_ && monkey_->Stuck() ? 4 : 0;
}

void Session::FeedMonkey() {
  const std::string lines = monkey_->BeforeFrame(*world_, runTime_);
  if (lines.empty()) return;
  InputScript events;
  if (auto problem = InputScript::Parse(lines, "monkey", events)) {
    LogError("monkey: an event the input file cannot hold: " + *problem);
    return;
  }
  events.FeedUntil(runTime_, touchSink_ ? touchSink_ : [this](const platform::InputScript::Event& e) { Touch(e); });
}

void Session::Step(double frameTime) {
  FeedScript();
  if (monkey_) FeedMonkey();
  // An autopilot playing by touch works the pointers before they are read, as the input
  // file it writes will.
  if (pilot_ && record_) pilot_->BeforeFrame(*world_, runTime_);
  router_.BeforeFrame(*world_);
  feed_.BeforeFrame();
  if (pilot_ && !record_) pilot_->BeforeFrame(*world_, runTime_);
  // Last, once everything has fed its input: the axes reach the player only while the
  // screen shows the controls that move her (AxisGate.h).
  gate_.Apply(*world_);
  world_->Step(frameTime);
  runTime_ += frameTime;
}

}  // namespace app
