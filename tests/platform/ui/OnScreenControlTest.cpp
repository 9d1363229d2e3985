// On-screen controls are known by the role the content gives them: a misspelt role is a
// load error at its place, a wrong input is logged naming the object, what a control does
// does not depend on what its node is called, and the shipped play screen declares every
// control the front ends and the autopilot look for.
#include "platform/ui/OnScreenControl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/ui/PointerRouter.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A play screen in scene data: a joystick with its knob, a jump button and an OK button,
// each node called by the name given.
std::string ControlsScene(const std::string& stick, const std::string& knob, const std::string& jump,
                          const std::string& ok, const std::string& jumpRole = "inputButton") {
  return R"([[node]]
id = "ui"
[node.Canvas]

[[node]]
id = "ui.stick"
parent = "ui"
name = ")" + stick + R"("
[node.RectTransform]
anchorMin = [0.0, 0.0]
anchorMax = [0.0, 0.0]
anchoredPosition = [170.0, 170.0]
sizeDelta = [240.0, 240.0]
[node.Image]
[node.OnScreenControl]
role = "joystick"
knob = "@ui.stick.knob"

[[node]]
id = "ui.stick.knob"
parent = "ui.stick"
name = ")" + knob + R"("
[node.RectTransform]
sizeDelta = [100.0, 100.0]
[node.Image]

[[node]]
id = "ui.jump"
parent = "ui"
name = ")" + jump + R"("
[node.RectTransform]
anchorMin = [0.0, 0.0]
anchorMax = [0.0, 0.0]
anchoredPosition = [1170.0, 120.0]
sizeDelta = [110.0, 110.0]
[node.Image]
[node.Button]
[node.OnScreenControl]
role = ")" + jumpRole + R"("
input = "Jump"

[[node]]
id = "ui.ok"
parent = "ui"
name = ")" + ok + R"("
[node.RectTransform]
anchorMin = [0.0, 0.0]
anchorMax = [0.0, 0.0]
anchoredPosition = [640.0, 360.0]
sizeDelta = [200.0, 60.0]
[node.Image]
[node.Button]
[node.OnScreenControl]
role = "confirm"
)";
}

class OnScreenControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    dir_ = std::filesystem::temp_directory_path() / ("controls_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    Input::Reset();
  }
  std::unique_ptr<SceneStager> Load(const std::string& text) {
    SceneLibrary library(*w, dir_.string());
    std::unique_ptr<SceneStager> stager = library.BeginFromText("Controls", text, "scenes/Controls.toml");
    while (!stager->Step()) {
    }
    return stager;
  }
  bool Place(const std::string& text) {
    auto stager = Load(text);
    if (stager->Failed()) {
      for (const ContentError& e : stager->Errors()) ADD_FAILURE() << e.Text();
      return false;
    }
    w->ReplaceScene(stager->TakeResult());
    w.Frames(1);
    return true;
  }

  TestWorld w;
  std::filesystem::path dir_;
};

TEST_F(OnScreenControlTest, AMisspeltRoleIsALoadErrorAtItsPlaceThatNamesTheRoles) {
  const std::string text = ControlsScene("Joystick", "Knob", "JumpButton", "OkButton", "inputButon");
  auto stager = Load(text);
  ASSERT_TRUE(stager->Failed());
  ASSERT_EQ(stager->Errors().size(), 1u);
  const size_t at = text.find("\"inputButon\"");
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
  const std::string error = stager->Errors()[0].Text();
  EXPECT_EQ(error.rfind("scenes/Controls.toml:" + std::to_string(line) + ":", 0), 0u) << error;
  EXPECT_NE(error.find("unknown on-screen control role 'inputButon'"), std::string::npos) << error;
  EXPECT_NE(error.find("inputButton"), std::string::npos) << "the roles are listed: " << error;
  EXPECT_EQ(w->FindById("ui.jump"), nullptr) << "a load with errors changes nothing";
}

TEST_F(OnScreenControlTest, AControlWithAWrongInputIsLoggedByItsObject) {
  const struct {
    const char* name;
    ControlRole role;
    const char* input;
    const char* logged;  // "" for nothing
  } cases[] = {
      {"a known input", ControlRole::InputButton, "Sprint1", ""},
      {"an unknown input", ControlRole::InputButton, "Jmup", "not 'Jmup'"},
      {"no input", ControlRole::InputButton, "", "an input button holds one of"},
      {"an input on another role", ControlRole::Action, "Jump", "only an input button or a keypad key has an input"},
      {"a keypad digit", ControlRole::KeypadKey, "7", ""},
      {"a keypad's delete", ControlRole::KeypadKey, "Delete", ""},
      {"a keypad key of two digits", ControlRole::KeypadKey, "12", "not '12'"},
      {"a keypad key with no name", ControlRole::KeypadKey, "", "a keypad key is one of"},
      {"no role", ControlRole::Unset, "", "no role"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog::Get().Clear();
    GameObject& o = w.Make(std::string("control ") + c.name);
    auto* control = o.AddComponent<OnScreenControl>();
    control->role = c.role;
    control->input = c.input;
    w.Frames(1);
    if (*c.logged == '\0') {
      EXPECT_FALSE(DebugLog::Get().Contains("OnScreenControl"));
    } else {
      EXPECT_TRUE(DebugLog::Get().Contains("OnScreenControl on 'control " + std::string(c.name) + "'"));
      EXPECT_TRUE(DebugLog::Get().Contains(c.logged));
    }
  }
}

// What a pointer and the confirm key do on one play screen, whatever its nodes are called.
struct Outcome {
  float horizontal = 0;
  float knobX = 0;
  bool jumpHeld = false;
  int okClicks = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{" << o.horizontal << ", knob " << o.knobX << ", jump " << o.jumpHeld << ", ok " << o.okClicks << "}";
  }
};

TEST_F(OnScreenControlTest, RenamingAControlsNodeDoesNotChangeWhatItDoes) {
  const struct {
    const char* stick;
    const char* knob;
    const char* jump;
    const char* ok;
  } namings[] = {
      {"Joystick", "Knob", "JumpButton", "OkButton"},
      {"MoveStick", "Thumb", "HopButton", "ConfirmButton"},
      // Names that once meant other controls.
      {"TrackPad", "Joystick", "PauseButton", "SkipButton"},
  };
  std::vector<Outcome> outcomes;
  for (const auto& n : namings) {
    SCOPED_TRACE(n.stick);
    Input::Reset();
    ASSERT_TRUE(Place(ControlsScene(n.stick, n.knob, n.jump, n.ok)));
    InputFeed feed;
    PointerRouter router(feed);
    const Vec2 screen{1280, 720};
    router.Down(1, {170, 170}, *w, screen);
    router.Move(1, {230, 170}, *w, screen);  // half way to the rim, to the right
    router.Down(2, {1170, 120}, *w, screen);
    OnScreenControl* ok = OnScreenControl::FindClickable(*w, {ControlRole::NextLine, ControlRole::Confirm});
    ASSERT_NE(ok, nullptr);
    Input::Click(ok->gameObject().GetHandle());
    router.BeforeFrame(*w);
    feed.BeforeFrame();
    w.Frames(1);
    Outcome o;
    o.horizontal = Input::GetAxis("Horizontal");
    o.knobX = w->FindById("ui.stick.knob")->GetComponent<RectTransform>()->anchoredPosition.x;
    o.jumpHeld = Input::GetButton("Jump");
    o.okClicks = w->FindById("ui.ok")->GetComponent<Button>()->clickCount();
    outcomes.push_back(o);
  }
  EXPECT_EQ(outcomes[0], (Outcome{0.5f, 60.0f, true, 1}));
  for (size_t i = 1; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i], outcomes[0]) << namings[i].stick;
}

// The play screen as shipped: every control the desktop, the renderer and the autopilot
// look for is there, found by its role.
TEST(ShippedControlsTest, ThePlayScreenDeclaresEveryControlByRole) {
  TestWorld w;
  SceneLibrary library(*w, GAME_SOURCE_CONTENT_DIR);
  StagedScene staged;
  const auto errors = library.LoadNow("MainScene", staged);
  ASSERT_TRUE(errors.empty()) << errors[0].Text();
  std::map<std::string, int> found;  // "role" or "role:input"
  for (const auto& o : staged.objects) {
    const OnScreenControl* c = o->GetComponent<OnScreenControl>();
    if (c == nullptr) continue;
    std::string what(ControlRoleName(c->role));
    if (!c->input.empty()) what += ":" + c->input;
    ++found[what];
    if (c->role == ControlRole::Joystick) {
      const RectTransform* knob = c->knob.Get();
      ASSERT_NE(knob, nullptr) << "the joystick names its knob";
      if (knob != nullptr) {
        EXPECT_EQ(knob->gameObject().parent(), o.get()) << "the knob sits on the joystick";
      }
    }
    if (c->role == ControlRole::InputButton || c->role == ControlRole::Action || c->role == ControlRole::Pause ||
        c->role == ControlRole::KeypadKey || DrivingInputOf(c->role)) {
      EXPECT_NE(o->GetComponent<Button>(), nullptr) << o->contentId();
    }
  }
  // Two attack buttons: button set 1's, and level 4's own for its fight (its set 0 has none).
  // Level 17's fingerprint panels: the scanner is pressed as an action, the file's close as
  // the OK. Level 25's cash machine: a keypad on each of its two pages.
  std::map<std::string, int> expected{
      {"joystick", 1},  {"lookPad", 1},  {"inputButton:Jump", 2}, {"inputButton:Sprint", 2}, {"inputButton:Fire1", 2},
      {"inputButton:Eating", 1},
      {"action", 3},    {"getIn", 1},    {"getOut", 1},           {"siren", 1},             {"nextLine", 1},
      {"confirm", 2},   {"skip", 1},     {"pause", 1},  {"steerLeft", 1},         {"steerRight", 1},
      {"accelerate", 1}, {"brake", 1},
  };
  for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Delete", "Enter", "Cancel"}) {
    expected[std::string("keypadKey:") + key] = 2;
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
