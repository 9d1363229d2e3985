// The log's severities: how each one prints, what is counted, and that a fault of each
// kind writes exactly one error line (which is what CI looks for) while the run goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Registration.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Checks the shared DebugLog by reading back what was written, first through direct writes with a
// fixed clock and a capturing sink, then through faults caused inside a TestWorld. Because the log
// outlives each test, a test that changes its clock, sink or capacity sets it again before it
// ends. The fault tests compare absolute counts without clearing first, so they need an error log
// that starts empty. This counter records how often the probe's Run operation was reached, which
// shows whether timed calls still arrive, and tests that read it reset it first.
int gRuns = 0;

class LogProbe final : public Component {
  GAME_COMPONENT(LogProbe)
  Ref<GameObject> target;
  void Run() { ++gRuns; }
  void UseTarget() { target->SetActive(false); }  // throws when the reference is empty
  // Has a parameter so that Invoke, which is given only a name and a delay, has an operation it
  // must refuse.
  void Take(int) {}
};

// Operations are looked up by these exact strings, case included: "Run" is found, while "Rnu" and
// "run" are not. The field name also appears in the expected missing-reference message.
GAME_REGISTER(LogProbe) {
  type.Field("target", &LogProbe::target)
      .Op("Run", &LogProbe::Run)
      .Op("UseTarget", &LogProbe::UseTarget)
      .Op("Take", &LogProbe::Take);
}

// --- Format -------------------------------------------------------------------------

struct FormatCase {
  const char* name;
  LogLevel level;
  const char* printed;
};

class LogFormat : public ::testing::TestWithParam<FormatCase> {};

// The stamp is padded to eight characters with three decimals, so 12.35 becomes "[  12.350]". Info
// adds no severity word after it.
TEST_P(LogFormat, StampThenSeverityThenTheTextAsWritten) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(DebugLog::Format({12.35, "Scene 'Town' was not loaded", c.level}), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogFormat,
    ::testing::Values(FormatCase{"Info", LogLevel::Info, "[  12.350] Scene 'Town' was not loaded"},
                      FormatCase{"Warning", LogLevel::Warning, "[  12.350] warning: Scene 'Town' was not loaded"},
                      FormatCase{"Error", LogLevel::Error, "[  12.350] error: Scene 'Town' was not loaded"}),
    testing_support::CaseName{});

// A name read from a file may hold a carriage return, a line break or a byte-order mark:
// the line shows them, and stays one line that cannot pass for another.
struct EscapeCase {
  const char* name;
  // Raw input on one side, and on the other the text expected both in the stored line and after
  // the printed prefix.
  const char* written;
  const char* kept;
};

class LogEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogEscape, ControlCharactersAndByteOrderMarksAreShownEscaped) {
  const EscapeCase& c = GetParam();
  DebugLog& log = DebugLog::Get();
  log.Clear();
  log.SetClock([] { return 0.0; });
  std::vector<std::string> printed;
  // The sink holds a reference to a local vector, so it must be removed before this function
  // returns.
  log.SetSink([&printed](const LogLine& line) { printed.push_back(DebugLog::Format(line)); });
  LogError(c.written);
  // Sink and clock are put back before the first ASSERT, since a failing ASSERT returns at once
  // and would leave the sink pointing at a destroyed vector.
  log.SetSink(nullptr);
  log.SetClock([] { return Time::time(); });
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, c.kept);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "[   0.000] error: " + std::string(c.kept));
  // Format has to escape raw text itself, yet the line that went through the log must not come out
  // escaped twice.
  EXPECT_EQ(DebugLog::Format({0.0, c.written, LogLevel::Error}), printed[0]) << "a line made without Write";
  log.Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogEscape,
    ::testing::Values(EscapeCase{"Plain", "no object with id 'a'", "no object with id 'a'"},
                      EscapeCase{"CarriageReturn", "no object with id 'a\r'", "no object with id 'a\\r'"},
                      EscapeCase{"ForgedLine", "x\n[   1.000] error: fake", "x\\n[   1.000] error: fake"},
                      EscapeCase{"TabAndEscape", "a\tb\x1b[31m", "a\\tb\\x1b[31m"},
                      EscapeCase{"Delete", "a\x7f", "a\\x7f"},
                      EscapeCase{"ByteOrderMark", "\xEF\xBB\xBF" "0.5 press", "\\uFEFF0.5 press"},
                      EscapeCase{"Utf8StaysAsItIs", "caf\xC3\xA9", "caf\xC3\xA9"}),
    testing_support::CaseName{});

TEST(DebugLogTest, CountsEachSeverityAndTheSinkSeesTheLevel) {
  DebugLog& log = DebugLog::Get();
  log.Clear();
  log.SetClock([] { return 12.35; });
  std::vector<std::string> printed;
  log.SetSink([&printed](const LogLine& line) { printed.push_back(DebugLog::Format(line)); });
  Log("Proceed to Level 3");
  LogWarning("odd");
  LogError("broken");
  Log(LogLevel::Error, "broken again");
  log.SetSink(nullptr);
  log.SetClock([] { return Time::time(); });
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // LogError and Log with an explicit Error level feed the same counter, giving 1 + 1 = 2.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(log.TextsAt(LogLevel::Error), (std::vector<std::string>{"broken", "broken again"}));
  EXPECT_EQ(log.Lines().front().level, LogLevel::Info);
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0], "[  12.350] Proceed to Level 3");
  EXPECT_EQ(printed[2], "[  12.350] error: broken");
  log.Clear();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// One error and ten fillers make 11 lines for a capacity of 4, so the oldest line, the error, is
// dropped. The count must therefore be kept apart from the stored lines.
TEST(DebugLogTest, ErrorsAreCountedAfterTheCapacityDropsTheirLines) {
  DebugLog& log = DebugLog::Get();
  log.Clear();
  log.SetCapacity(4);
  LogError("first fault");
  for (int i = 0; i < 10; ++i) Log("filler " + std::to_string(i));
  // Widened again for the tests that share this log; a larger capacity does not bring the dropped
  // line back.
  log.SetCapacity(100000);
  EXPECT_FALSE(log.Contains("first fault"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  log.Clear();
}

// --- One error line per fault --------------------------------------------------------

struct FaultCase {
  const char* name;
  // A plain function pointer, so a lambda used here cannot capture and must work through the world
  // and probe it is handed.
  void (*cause)(TestWorld& w, LogProbe& probe);
  const char* line;  // part of the one error line
};

class FaultLogTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override { gRuns = 0; }
  TestWorld w;
};

TEST_P(FaultLogTest, WritesExactlyOneErrorLineAndTheGameGoesOn) {
  const FaultCase& c = GetParam();
  LogProbe& probe = *w.Make("probe").AddComponent<LogProbe>();
  w.Frames(1);
  c.cause(w, probe);
  // Long enough for the causes that are delayed by 0.5 s to come due.
  w.Seconds(1.0);
  const std::vector<std::string> errors = DebugLog::Get().TextsAt(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Warning), 0);
  // The world runs on: a later timed call still happens.
  probe.Invoke("Run", 0);
  w.Frames(1);
  // No cause calls Run, so exactly one run proves that the later call arrived.
  EXPECT_EQ(gRuns, 1);
}

void LoadMissingScene(TestWorld& w, LogProbe&) {
  w->SetSceneLibrary(std::make_shared<SceneLibrary>(*w, GAME_TEST_DATA_DIR "/content"));
  w->LoadScene("Nowhere");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultLogTest,
    ::testing::Values(
        FaultCase{"MissingReferenceInACallback", [](TestWorld&, LogProbe& p) { p.Invoke("UseTarget", 0.5f); },
                  "Missing reference: field 'target' of LogProbe on"},
        FaultCase{"UnknownOperationAtRuntime",
                  [](TestWorld&, LogProbe& p) { EXPECT_FALSE(CallOperation(p, "Rnu")); },
                  "LogProbe on 'probe' has no operation 'Rnu'"},
        FaultCase{"UnknownTimedCallName", [](TestWorld&, LogProbe& p) { p.Invoke("Rnu", 0.5f); },
                  "Invoke: LogProbe on 'probe' has no operation 'Rnu'"},
        FaultCase{"TimedCallThatTakesAnArgument", [](TestWorld&, LogProbe& p) { p.Invoke("Take", 0.5f); },
                  "Invoke: LogProbe.Take takes an argument"},
        FaultCase{"FailedSceneLoad", LoadMissingScene, "no scene named 'Nowhere'"},
        FaultCase{"ClickWithNoTarget", [](TestWorld&, LogProbe&) { Input::Click("nobody"); },
                  "Click: no object 'nobody'"}),
    testing_support::CaseName{});

TEST(TimedCallNameTest, AnUnknownNameSchedulesNothing) {
  TestWorld w;
  gRuns = 0;
  LogProbe& probe = *w.Make("probe").AddComponent<LogProbe>();
  w.Frames(1);
  const size_t pendingBefore = w->scheduler().PendingCount();
  probe.Invoke("run", 0.25f);  // the operation is "Run"
  // Compared with the earlier count rather than zero, so calls already pending do not matter.
  EXPECT_EQ(w->scheduler().PendingCount(), pendingBefore);
  EXPECT_FALSE(probe.IsInvoking("run"));
  // Checked before any time passes: the bad name is reported by Invoke itself, not when the delay
  // runs out.
  EXPECT_EQ(DebugLog::Get().TextsAt(LogLevel::Error),
            (std::vector<std::string>{"Invoke: LogProbe on 'probe' has no operation 'run'"}));
  w.Seconds(0.5);
  EXPECT_EQ(gRuns, 0);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 1);
}

}  // namespace
