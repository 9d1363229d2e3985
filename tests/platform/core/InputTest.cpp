// Input: the per-frame snapshot of buttons and keys, and scripted input.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Checks two ways input reaches the game: direct calls on Input, and timed lines of text that an
// InputScript parses and feeds. Buttons and keys are read through Seen, so one comparison covers
// held, down and up together and a failure in one flag cannot hide behind another. The order
// matters throughout: a press or release is made or fed first, a frame is stepped, and only then
// do the queries show it. The script tests go from parsing, through the errors for bad lines, to
// feeding by time, where touches go to a callback and waits hold back later lines.
struct Seen {
  bool held, down, up;
  friend bool operator==(const Seen&, const Seen&) = default;
};
Seen Button(const char* name) { return {Input::GetButton(name), Input::GetButtonDown(name), Input::GetButtonUp(name)}; }
Seen Key(const char* name) { return {Input::GetKey(name), Input::GetKeyDown(name), Input::GetKeyUp(name)}; }

// Down and up are edges that last one frame, while held is a state that lasts until the release.
// The second frame therefore reads held alone, and the frame after the release reads up alone.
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

// A press and release that both fall between two frames must not be lost: the single frame that
// follows reports held, down and up at once, even though the button is already released by then.
TEST(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
  TestWorld w;
  Input::PressButton("Fire1");
  Input::ReleaseButton("Fire1");
  w.Frames(1);
  EXPECT_EQ(Button("Fire1"), (Seen{true, true, true}));
  w.Frames(1);
  EXPECT_EQ(Button("Fire1"), (Seen{false, false, false}));
}

// Unlike the button pressed and released in one gap above, a tapped key has its release put off by
// a frame, so down and up are never seen together here.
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

// No frame is stepped here: an axis reads back as soon as it is set, unlike a button press. 3.0 is
// cut to 1.0, while -0.25 is within range and passes unchanged.
TEST(InputTest, AxesAreClampedAndUnknownNamesReadZero) {
  TestWorld w;
  Input::SetAxis("Horizontal", 3.0f);
  Input::SetAxis("Vertical", -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Nope"));
}

// The 1.5 s press is written before the 0.5 s axis line, so finding the axis at index 0 shows that
// events are sorted by time and not kept in file order.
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

// An editor may start the file with a byte-order mark and end lines with CR LF.
TEST(InputScriptTest, ReadsAFileWithAByteOrderMarkAndCarriageReturns) {
  InputScript script;
  // The literal is split after the byte-order mark because a hex escape takes in every hex digit
  // that follows: joined up, the 0 of 0.5 would become part of the last escape.
  auto error = InputScript::Parse("\xEF\xBB\xBF" "0.5 press Jump\r\n1 axis Horizontal -0.5\r\n", "moves.txt", script);
  ASSERT_FALSE(error) << *error;
  ASSERT_EQ(script.events().size(), 2u);
  EXPECT_EQ(script.events()[0].name, "Jump");
  EXPECT_DOUBLE_EQ(script.events()[0].time, 0.5);
  EXPECT_FLOAT_EQ(script.events()[1].value, -0.5f);
}

// The message is only a fragment that the error must contain, so a case can pin down as much of
// the wording as it cares about.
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
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(error->rfind("moves.txt:2: ", 0), 0u) << *error;
  EXPECT_NE(error->find(GetParam().message), std::string::npos) << *error;
}

// The nan and inf cases matter because common number parsers accept both words, yet neither can
// serve as a time, an axis value or a position. The escape byte must come back spelled out as
// text, so that printing the error does not send a control sequence to the terminal. In the mixed
// touch, 0.5 reads as a fraction and 360 as pixels, so the pair has no single unit.
INSTANTIATE_TEST_SUITE_P(BadLines, InputScriptErrorTest,
                         ::testing::Values(BadLine{"soon press Jump", "expected a time"},
                                           BadLine{"-1 press Jump", "expected a time"},
                                           BadLine{"nan press Jump", "expected a time in seconds, found 'nan'"},
                                           BadLine{"inf press Jump", "expected a time in seconds, found 'inf'"},
                                           BadLine{"1 axis Horizontal nan", "bad axis value 'nan'"},
                                           BadLine{"1 press Jump \x1b[2J", "unexpected '\\x1b[2J'"},
                                           BadLine{"1 axis Vertical -inf", "bad axis value '-inf'"},
                                           BadLine{"1 jump", "unknown event 'jump'"},
                                           BadLine{"1 axis Horizontal", "needs a name and a value"},
                                           BadLine{"1 axis Horizontal fast", "bad axis value"},
                                           BadLine{"1 press", "needs a name"},
                                           BadLine{"1 press Jump now", "unexpected 'now'"},
                                           BadLine{"2", "missing event"},
                                           BadLine{"1 touch down 1 10", "needs down, move or up, a finger and x y"},
                                           BadLine{"1 touch tap 1 10 10", "not 'tap'"},
                                           BadLine{"1 touch down one 10 10", "bad finger 'one'"},
                                           BadLine{"1 touch down -3 10 10", "bad finger '-3'"},
                                           BadLine{"1 touch move 1 10 left", "bad touch position 'left'"},
                                           BadLine{"1 touch move 1 nan 10", "bad touch position 'nan'"},
                                           BadLine{"1 touch up 1 10 inf", "bad touch position 'inf'"},
                                           BadLine{"1 touch up 1 0.5 360", "mixes a fraction with pixels"},
                                           BadLine{"1 touch up 1 10 10 10", "unexpected '10'"},
                                           BadLine{"1 wait", "'wait' needs an object id"},
                                           BadLine{"1 wait box now", "unexpected 'now'"}));

TEST(InputScriptTest, TouchesGoToTheSinkInTimeOrderAndOtherwiseAreDropped) {
  TestWorld w;
  InputScript script;
  ASSERT_FALSE(InputScript::Parse("0.2 touch up 7 30 40.5\n0 touch down 7 0.25 1.0\n0.1 touch move 7 0 20\n"
                                  "0.1 press Jump\n",
                                  "s", script));
  std::vector<InputScript::Event> seen;
  // The limit is inclusive: the events at 0 and at 0.1 are fed, while the lift at 0.2 stays in the
  // script.
  script.FeedUntil(0.1, [&seen](const InputScript::Event& e) { seen.push_back(e); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "down");
  EXPECT_TRUE(seen[0].fractions) << "written with a point, from 0 to 1";
  EXPECT_FLOAT_EQ(seen[0].y, 1.0f);
  EXPECT_EQ(seen[1].name, "move");
  EXPECT_EQ(seen[1].finger, 7);
  EXPECT_FALSE(seen[1].fractions) << "0 and 20 are pixels";
  w.Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump"));  // the other events of the same time still reach Input
  script.FeedUntil(0.2);                   // no sink: the lift is dropped, nothing breaks
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(script.events().back().fractions) << "40.5 is beyond 1: pixels";
}

// A wait holds the script until its object shows, and the lines after it then come as much
// later as it held. Each case feeds frames of 0.25 s from 0 and says from which time each
// object is shown, and at which time each press reaches Input.
struct WaitCase {
  const char* name;
  const char* script;
  std::map<std::string, double> shownFrom;  // an object not named here is never shown
  bool probe;                                // whether the feeder can tell what is shown at all
  std::map<std::string, double> fedAt;       // press, when it is fed (-1: never by 6 s)
};

class InputScriptWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(InputScriptWaitTest, LinesAfterAWaitKeepTheirDistanceFromWhatItWaitedFor) {
  const WaitCase& c = GetParam();
  TestWorld w;
  InputScript script;
  ASSERT_FALSE(InputScript::Parse(c.script, "waits.txt", script));
  std::map<std::string, double> fed;
  // Frames 0 to 24 cover 0 to 6 s. Quarter seconds are exact in binary, so the times can be
  // compared without rounding error.
  for (int frame = 0; frame <= 24; ++frame) {
    const double now = frame * 0.25;
    const InputScript::ShownProbe probe = [&](std::string_view id) {
      auto it = c.shownFrom.find(std::string(id));
      return it != c.shownFrom.end() && now >= it->second;
    };
    // An empty probe stands for a feeder that cannot tell what is shown, which differs from a
    // probe that answers false.
    script.FeedUntil(now, {}, c.probe ? probe : InputScript::ShownProbe{});
    w.Frames(1);
    for (const auto& [press, at] : c.fedAt) {
      // Down is true only in the first frame after a press, and these scripts never release, so
      // each press is stamped once, with the time it was fed.
      if (Input::GetButtonDown(press)) fed[press] = now;
    }
  }
  for (const auto& [press, at] : c.fedAt) {
    if (at < 0) {
      // Indexing the map would insert a missing press, but the message is built only when the
      // check fails, and then the key is present.
      EXPECT_FALSE(fed.contains(press)) << press << " at " << fed[press];
    } else {
      ASSERT_TRUE(fed.contains(press)) << press;
      EXPECT_DOUBLE_EQ(fed[press], at) << press;
    }
  }
}

// In HeldMovesTheLinesAfterIt the wait due at 1 s ends at 2 s, so B moves from 1 to 2 and C from
// 1.5 to 2.5. In TwoWaitsAddUp the first wait holds 0.5 s, which moves the second from 2 to 2.5;
// that one holds until 3.25, another 0.75 s, so B lands at 3 + 1.25 = 4.25. In
// ShownInTimeMovesNothing the wait due at 0.9 is first reached by the frame at 1.0, and that lag
// must not count as holding, or B would miss its frame at 1.5.
INSTANTIATE_TEST_SUITE_P(
    Waits, InputScriptWaitTest,
    ::testing::Values(
        WaitCase{"ShownInTimeMovesNothing", "0.5 press A\n0.9 wait box\n1.5 press B\n", {{"box", 0.25}}, true,
                 {{"A", 0.5}, {"B", 1.5}}},
        WaitCase{"HeldMovesTheLinesAfterIt", "0.5 press A\n1 wait box\n1 press B\n1.5 press C\n",
                 {{"box", 2.0}}, true, {{"A", 0.5}, {"B", 2.0}, {"C", 2.5}}},
        WaitCase{"LinesOfTheSameTimeBeforeItGoAtOnce", "1 press A\n1 wait box\n1 press B\n", {{"box", 3.0}},
                 true, {{"A", 1.0}, {"B", 3.0}}},
        WaitCase{"TwoWaitsAddUp", "1 wait box\n2 press A\n2 wait box2\n3 press B\n",
                 {{"box", 1.5}, {"box2", 3.25}}, true, {{"A", 2.5}, {"B", 4.25}}},
        WaitCase{"NeverShownHoldsForGood", "0.5 press A\n1 wait box\n1.25 press B\n", {}, true,
                 {{"A", 0.5}, {"B", -1}}},
        WaitCase{"NoWayToTellHoldsForGood", "1 wait box\n1.25 press B\n", {{"box", 0}}, false, {{"B", -1}}}),
    testing_support::CaseName{});

}  // namespace
