// Input: the per-frame snapshot of buttons and keys, and scripted input.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Seen {
  bool held, down, up;
  friend bool operator==(const Seen&, const Seen&) = default;
};
Seen Button(const char* name) { return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)}; }
Seen Key(const char* name) { return {Input::GetKey(name), Input::GetKeyDown(name), Input::GetKeyUp(name)}; }

TEST(InputTest, PressHoldReleaseAcrossFrames) {
  TestWorld w;
  Input::PressButton("Jump");
  w.Frames(1);
  EXPECT_EQ(Button("Jump"), (Seen{true, true, false}));
  w.Frames(1);
  EXPECT_EQ(Button("Jump"), (Seen{true, false, false}));
  Input::ReleaseButton("Jump");
  w.Frames(1);
  EXPECT_EQ(Button("Jump"), (Seen{false, false, true}));
  w.Frames(1);
  EXPECT_EQ(Button("Jump"), (Seen{false, false, false}));
}

TEST(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
  TestWorld w;
  Input::PressButton("Fire1");
  Input::ReleaseButton("Fire1");
  w.Frames(1);
  EXPECT_EQ(Button("Fire1"), (Seen{true, true, true}));
  w.Frames(1);
  EXPECT_EQ(Button("Fire1"), (Seen{false, false, false}));
}

TEST(InputTest, KeyTapIsDownOneFrameAndUpTheNext) {
  TestWorld w;
  Input::TapKey("Escape");
  w.Frames(1);
  EXPECT_EQ(Key("Escape"), (Seen{true, true, false}));
  w.Frames(1);
  EXPECT_EQ(Key("Escape"), (Seen{false, false, true}));
  w.Frames(1);
  EXPECT_EQ(Key("Escape"), (Seen{false, false, false}));
}

TEST(InputTest, AxesAreClampedAndUnknownNamesReadZero) {
  TestWorld w;
  Input::SetAxis("Horizontal", 3.0f);
  Input::SetAxis("Vertical", -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Nope"));
}

TEST(InputScriptTest, ParsesEventsInTimeOrder) {
  InputScript script;
  auto error = InputScript::Parse(
      "# warm up\n\n1.5 press Jump\n0.5 axis Horizontal 0.75\n2 release Jump\n3 key Escape\n4 click menu.play\n",
      "moves.txt", script);
  ASSERT_FALSE(error) << *error;
  ASSERT_EQ(script.events().size(), 5u);
  EXPECT_EQ(script.events()[0].kind, InputScript::Event::Kind::Axis);
  EXPECT_FLOAT_EQ(script.events()[0].value, 0.75f);
  EXPECT_EQ(script.events()[1].name, "Jump");
  EXPECT_EQ(script.events()[4].kind, InputScript::Event::Kind::Click);
  EXPECT_EQ(script.events()[4].name, "menu.play");
  EXPECT_EQ(script.events()[4].line, 7);
}

struct BadLine {
  const char* text;
  const char* message;
};

class InputScriptErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrorTest, NamesTheLine) {
  InputScript script;
  std::string text = std::string("0 press Jump\n") + GetParam().text + "\n";
  auto error = InputScript::Parse(text, "moves.txt", script);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("moves.txt:2: ", 0), 0u) << *error;
  EXPECT_NE(error->find(GetParam().message), std::string::npos) << *error;
}

INSTANTIATE_TEST_SUITE_P(BadLines, InputScriptErrorTest,
                         ::testing::Values(BadLine{"soon press Jump", "expected a time"},
                                           BadLine{"-1 press Jump", "expected a time"},
                                           BadLine{"1 jump", "unknown event 'jump'"},
                                           BadLine{"1 axis Horizontal", "needs a name and a value"},
                                           BadLine{"1 axis Horizontal fast", "bad axis value"},
                                           BadLine{"1 press", "needs a name"},
                                           BadLine{"1 press Jump now", "unexpected 'now'"},
                                           BadLine{"2", "missing event"},
                                           BadLine{"1 pointer down 1 10", "needs down, move or up, an id and x y"},
                                           BadLine{"1 pointer tap 1 10 10", "not 'tap'"},
                                           BadLine{"1 pointer down one 10 10", "bad pointer id 'one'"},
                                           BadLine{"1 pointer move 1 10 left", "bad pointer position 'left'"},
                                           BadLine{"1 pointer move 1 nan 10", "bad pointer position 'nan'"},
                                           BadLine{"1 pointer up 1 10 inf", "bad pointer position 'inf'"},
                                           BadLine{"1 pointer up 1 10 10 10", "unexpected '10'"}));

TEST(InputScriptTest, PointerEventsGoToTheSinkInTimeOrderAndOtherwiseAreDropped) {
  TestWorld w;
  InputScript script;
  ASSERT_FALSE(InputScript::Parse("0.2 pointer up 7 30 40.5\n0 pointer down 7 10 20\n0.1 pointer move 7 -5 20\n"
                                  "0.1 press Jump\n",
                                  "s", script));
  std::vector<InputScript::Event> seen;
  script.FeedUntil(0.1, [&seen](const InputScript::Event& e) { seen.push_back(e); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "down");
  EXPECT_EQ(seen[1].name, "move");
  EXPECT_EQ(seen[1].pointer, 7);
  EXPECT_FLOAT_EQ(seen[1].x, -5.0f);
  w.Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump"));  // the other events of the same time still reach Input
  script.FeedUntil(0.2);                   // no sink: the release is dropped, nothing breaks
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(seen.size(), 2u);
}

TEST(InputScriptTest, FeedsEventsWhenTheirTimeComes) {
  TestWorld w;
  InputScript script;
  ASSERT_FALSE(InputScript::Parse("0.1 press Sprint\n0.2 release Sprint\n", "s", script));
  bool sawDown = false, sawUp = false;
  for (int frame = 0; frame < 20; ++frame) {
    script.FeedUntil(frame * testing_support::kFrame);
    w.Frames(1);
    sawDown |= Input::GetButtonDown("Sprint");
    sawUp |= Input::GetButtonUp("Sprint");
    if (frame * testing_support::kFrame < 0.1 - 1e-9) {
      EXPECT_FALSE(Input::GetButton("Sprint")) << frame;
    }
  }
  EXPECT_TRUE(sawDown);
  EXPECT_TRUE(sawUp);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
