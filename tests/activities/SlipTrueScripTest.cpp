// The slide: "slip" comes on 5 s after the object first becomes active and stays on; a
// slide switched off before then never rides (its wait ends with the object and the
// start-up does not come again); a paused game holds the wait.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "activities/SlipTrueScrip.h"
#include "platform/media/Animation.h"
#include "support/TestWorld.h"
#include "support/Timeline.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;
using testing_support::TestWorld;
using testing_support::Window;

constexpr double kStep = 1.0 / 50.0;
constexpr double kNever = testing_support::kNever;

// What happens to the slide's object after it first comes on (at 0 s).
struct Event {
  double at;
  enum { Off, On } what;
};

struct SlideCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Window> slip;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideTimelineTest : public ::testing::TestWithParam<SlideCase> {
 protected:
  void SetUp() override { Time::SetTimeScale(1); }
  TestWorld w;
};

TEST_P(SlideTimelineTest, SlipComesOnceFiveSecondsAfterTheFirstActivation) {
  const SlideCase& c = GetParam();
  GameObject& slide = w.Make("Slide");
  slide.SetActive(false);
  auto* animator = slide.AddComponent<platform::Animator>();
  animator->states = {"top", "ride"};
  animator->transitions = {{"top", "ride", "slip", true}};
  slide.AddComponent<SlipTrueScrip>();
  w.Frames(10, kStep);  // a while inactive: the wait has not begun
  slide.SetActive(true);
  w.Frames(1, kStep);  // Start runs on the first frame it is active
  const double start = Time::time();
  size_t next = 0;
  testing_support::Timeline timeline({{"slip", [&] { return animator->GetBool("slip"); }}}, c.slip);
  timeline.RunFrom(start, 12.0, [&] {
    while (next < c.events.size() && Time::time() - start >= c.events[next].at - 1e-6) {
      slide.SetActive(c.events[next].what == Event::On);
      ++next;
    }
    w.Frames(1, kStep);
  });
  if (animator->GetBool("slip")) {
    EXPECT_EQ(animator->currentState(), "ride");
  }
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 0);
}

const SlideCase kSlides[] = {
    {"RidesAtFiveSecondsAndStays", {}, {{"slip", 5.0, kNever}}},
    {"SwitchedOffBeforeTheRideNeverRides", {{2.0, Event::Off}, {3.0, Event::On}}, {}},
    {"SwitchedOffAfterTheRideKeepsSlip", {{6.0, Event::Off}, {7.0, Event::On}}, {{"slip", 5.0, kNever}}},
};

INSTANTIATE_TEST_SUITE_P(Slide, SlideTimelineTest, ::testing::ValuesIn(kSlides), testing_support::CaseName{});

// While the game is paused the wait does not run down: 2 s of pause put the ride 2 s later
// in real frames, still 5 s of game time after the start.
TEST(SlideTest, APauseHoldsTheWait) {
  TestWorld w;
  Time::SetTimeScale(1);
  GameObject& slide = w.Make("Slide");
  auto* animator = slide.AddComponent<platform::Animator>();
  animator->states = {"top"};
  slide.AddComponent<SlipTrueScrip>();
  w.Frames(1, kStep);
  w.Seconds(3.0, kStep);
  Time::SetTimeScale(0);
  w.Frames(100, kStep);  // 2 s of real time
  EXPECT_FALSE(animator->GetBool("slip"));
  Time::SetTimeScale(1);
  w.Seconds(1.9, kStep);
  EXPECT_FALSE(animator->GetBool("slip"));
  w.Seconds(0.2, kStep);
  EXPECT_TRUE(animator->GetBool("slip"));
}

// Without an Animator the ride is one logged error; nothing else breaks.
TEST(SlideTest, WithoutAnAnimatorOneError) {
  TestWorld w;
  Time::SetTimeScale(1);
  GameObject& slide = w.Make("Slide");
  slide.AddComponent<SlipTrueScrip>();
  w.Seconds(6.0, kStep);
  EXPECT_EQ(platform::DebugLog::Get().Count(platform::LogLevel::Error), 1);
}

}  // namespace
}  // namespace game
