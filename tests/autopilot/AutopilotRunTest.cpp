// The autopilot through the headless runner on the shipped content: from the menu it
// presses play, picks level 0 in the selector and confirms its mission box; asked for a
// level it starts there; a run cut short by its bound exits non-zero and says what the
// pilot was waiting for.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"

namespace fs = std::filesystem;

namespace {

class AutopilotRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("autopilot-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--autopilot", "--data-dir", (dir_ / "data").string()});
    app::Options options;
    std::string error;
    EXPECT_TRUE(app::ParseOptions(args, options, error)) << error;
    return app::RunHeadless(options, GAME_SOURCE_CONTENT_DIR, "game", out_, err_);
  }
  // True when `lines` appear in the output in this order.
  bool InOrder(const std::vector<std::string>& lines, std::string* missing) const {
    const std::string text = out_.str();
    size_t at = 0;
    for (const std::string& line : lines) {
      at = text.find(line, at);
      if (at == std::string::npos) {
        *missing = line;
        return false;
      }
      at += line.size();
    }
    return true;
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(AutopilotRunTest, FromTheMenuIntoLevelZero) {
  Run({"--seconds", "20"});
  std::string missing;
  EXPECT_TRUE(InOrder({"Autopilot: tap 'Play'", "Autopilot: tap '1'", "] MainScene", "Autopilot: tap 'OK'"}, &missing))
      << "missing " << missing << " in\n"
      << out_.str();
  EXPECT_EQ(out_.str().find("Autopilot: tap '2'"), std::string::npos);
}

TEST_F(AutopilotRunTest, CutShortByTheRunsBoundSaysWhatItWaitedFor) {
  const int code = Run({"--seconds", "3"});
  EXPECT_NE(code, 0);
  EXPECT_NE(out_.str().find("autopilot: stopped before the end, waiting for"), std::string::npos) << out_.str();
}

// The selector only offers opened levels, so a level asked for is played from the gameplay
// scene with that level stored; another scene asked for explicitly is kept.
TEST_F(AutopilotRunTest, AskedForALevelStartsInTheGameplayScene) {
  Run({"--level", "6", "--seconds", "1", "--dump-at", "0.5"});
  EXPECT_EQ(out_.str().rfind("{\"scene\":\"MainScene\"", 0), 0u) << out_.str().substr(0, 200);
  EXPECT_EQ(err_.str(), "");
  out_.str("");
  Run({"--level", "6", "--scene", "LevelSelector", "--seconds", "1", "--dump-at", "0.1"});
  EXPECT_NE(out_.str().find("{\"scene\":\"LevelSelector\""), std::string::npos) << out_.str().substr(0, 200);
}

// Asked for level 6 but started in the selector of a first run, where only level 0 is
// open: the success of level 0 is not taken for level 6's; it plays on.
TEST_F(AutopilotRunTest, AnEarlierLevelsSuccessIsNotTheAskedOnes) {
  const int code = Run({"--level", "6", "--scene", "LevelSelector", "--seconds", "80"});
  std::string missing;
  EXPECT_TRUE(InOrder({"Autopilot: tap '1'", "Proceed to Level 1", "] MainScene"}, &missing))
      << "missing " << missing << " in\n"
      << out_.str();
  EXPECT_EQ(out_.str().find("reached the success box of level 6"), std::string::npos) << out_.str();
  EXPECT_NE(code, 0);
}

}  // namespace
