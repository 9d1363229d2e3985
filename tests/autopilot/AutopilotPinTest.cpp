// Level 25 played by the autopilot on the shipped content: it types its PIN on the cash
// machine's keypad and the level completes, and the PIN never shows: not in the log, not
// in a scene dump with its screen taken while the PIN field holds digits, and not in the
// settings written to the data folder. The scene is dumped at every frame where what the
// field holds changes, and every half second while it holds digits: a whole dump a frame
// took most of the sanitized run's quarter of an hour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/ScreenDump.h"
#include "app/Session.h"
#include "autopilot/Autopilot.h"
#include "autopilot/Keypad.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/Ui.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr long kMaxFrames = 120L * 60;
constexpr long kDumpEvery = 30;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AutopilotPin, LevelTwentyFiveNeverShowsThePinItTypes) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("autopilot-pin-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::Options options;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--headless", "--autopilot", "--level", "25", "--data-dir", dir.string()}, options,
                                error))
      << error;
  std::ostringstream out;
  std::ostringstream err;
  app::Session session(options, GAME_SOURCE_CONTENT_DIR, "game", out, err);
  ASSERT_EQ(session.Start(), 0) << err.str();

  const std::string pin(autopilot::kKeypadPin);
  bool typed = false;  // the field held the whole PIN at some frame
  int dumps = 0;
  std::string dumpedWith;  // what the field held at the last dump
  long lastDump = 0;
  for (long n = 0; n < kMaxFrames && !session.pilot()->Done(); ++n) {
    session.Step(kFrame);
    platform::GameObject* holder = session.world().FindById("L25.screen.pin.field");
    auto* field = holder != nullptr ? holder->GetComponent<platform::InputField>() : nullptr;
    if (field == nullptr || field->text.empty()) continue;
    typed = typed || field->text == pin;
    if (field->text == dumpedWith && n - lastDump < kDumpEvery) continue;
    dumpedWith = field->text;
    lastDump = n;
    const std::string dump =
        platform::DumpSceneJson(session.world(), app::ScreenJson(session.world(), session.screen()));
    ++dumps;
    ASSERT_EQ(dump.find(pin), std::string::npos) << "the PIN in the dump at frame " << n;
  }
  EXPECT_EQ(session.pilot()->ExitCode(), 0) << session.pilot()->Summary();
  EXPECT_TRUE(typed) << "the autopilot never had its PIN in the field";
  EXPECT_GT(dumps, 0);
  EXPECT_EQ(out.str().find(pin), std::string::npos) << "the PIN in the log";
  EXPECT_EQ(out.str().find("] error: "), std::string::npos) << out.str();
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadAll(entry.path()).find(pin), std::string::npos) << entry.path();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
