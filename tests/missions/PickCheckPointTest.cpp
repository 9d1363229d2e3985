// Dialogue stops in the gameplay scene, entered through the physics step and advanced by
// the panel's next-line button (bound by name to the hub's DialogueCheck): the lines one
// press at a time, the end with and without a next step, the stop's own button set, the
// talking flag, turning the player, the click, and presses with no stop to talk to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "characters/PlayerAnimationC.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "missions/PickCheckPoint.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/StepVolume.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::SoundEvents;
using platform::SoundKind;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::kClickClip;
using testing_support::MakeHidden;
using testing_support::MakeStepVolume;
using testing_support::MovePlayer;
using testing_support::TestWorld;

constexpr double kStep = 1.0 / 50.0;  // one physics step a frame
const Vec3 kStopAt{-300.0f, 1.0f, 300.0f};
const Quat kStopFacing = Quat::Euler({0, -75.0f, 0});
// One unit off the stop's centre in both x and z, so a stop that pulled the player to its own
// position would be noticed.
const Vec3 kInside{-299.0f, 1.0f, 301.0f};
const Vec3 kFarAway{-400.0f, 1.0f, -400.0f};

std::string Line(int k) { return "Line " + std::to_string(k) + " of the talk"; }

class DialogueFixture {
 protected:
  void StartLevel(int level) {
    // The sound log is shared between tests, so it is emptied before the scene is built; otherwise
    // clicks from an earlier test would be counted here.
    SoundEvents::Get().Clear();
    scene = BuildGameplayScene(w, {.storedLevel = level});
    // Every model can talk; the stop asks the one the player's animation drives.
    for (const auto& model : scene.playerActive->PlayerModels) {
      model->AddComponent<platform::Animator>()->states = {"idle", "talk"};
    }
    w.Frames(1, kStep);  // the hub's start-up
  }

  GameManager& hub() { return *scene.hub; }

  // A stop with `lines` lines, its marker children, a panel with its text and next-line
  // button, one prop to switch on and one off, and (withNext) an inactive next step.
  PickCheckPoint& MakeStop(int lines, bool withNext) {
    // Builds a complete stop and points the fixture's members at it. A second call makes a new
    // stop in the same place and the members then follow that one, so the earlier stop should have
    // ended and been removed by then.
    GameObject& object = MakeStepVolume(w, "DialogueStop", {.at = kStopAt, .facing = kStopFacing, .markers = 3});
    // The panel is hung beside the success box, under the same parent, so it is visible in the
    // hierarchy only while that parent is.
    GameObject& ui = *hub().SuccessBox->gameObject().parent();
    GameObject& panelObject = w.Make("DialoguePanel", &ui);
    panelObject.AddComponent<platform::RectTransform>();
    panel = panelObject.AddComponent<platform::Image>();
    GameObject& textObject = w.Make("DialogueText", &panelObject);
    textObject.AddComponent<platform::RectTransform>();
    text = textObject.AddComponent<platform::Text>();
    GameObject& buttonObject = w.Make("NextLine", &panelObject);
    buttonObject.AddComponent<platform::RectTransform>();
    buttonObject.AddComponent<platform::Image>();
    nextLine = buttonObject.AddComponent<platform::Button>();
    // Bound as scene data would bind it, by target component and operation name. A press therefore
    // reaches the stop through the hub, not directly.
    nextLine->onClick = {{Ref<platform::Component>(scene.hub), "DialogueCheck", {}}};
    // Hidden from the start, so an active panel after the entry shows that the stop opened it.
    panelObject.SetActive(false);
    next = &MakeHidden(w, "NextStep");
    onItem = &MakeHidden(w, "OnItem");
    offItem = &w.Make("OffItem");
    auto* c = object.AddComponent<PickCheckPoint>();
    c->GameManage = scene.hub;
    // Left empty, this field is what turns the last press into the end of the level.
    if (withNext) c->NectCheckPoint = next;
    // The speaker is left blank on each line, and with lines = 0 the list stays empty, which is
    // the case for a stop that has nothing to say.
    for (int k = 0; k < lines; ++k) c->dialogue.push_back({Line(k), ""});
    c->DialoguePanel = panel;
    c->DialogueText = &textObject;
    c->OnItems = {onItem};
    c->OffItems = {offItem};
    // Kept as a Ref, which tests false once the object has been removed. The raw pointer stop has
    // no such check and may be read only while stopObject still holds.
    stopObject = &object;
    stop = c;
    return *c;
  }

  void Enter() { MovePlayer(w, scene, kInside, kStep); }
  void Leave() { MovePlayer(w, scene, kFarAway, kStep); }
  // One press of the next-line button, delivered in a frame.
  void Press() {
    // Click() runs the bound operation at once; the frame after it lets the removal of a finished
    // stop take effect.
    nextLine->Click();
    w.Frames(1, kStep);
  }

  platform::Animator& Talker() {
    // Goes through the model that PlayerAnimationC currently drives, the one the stop is expected
    // to ask, and not through a fixed index into PlayerModels.
    GameObject& model = *scene.player->GetComponent<PlayerAnimationC>()->mainModel;
    return *model.GetComponent<platform::Animator>();
  }
  // No range check is made here; the tests use the indices 0 and 1.
  GameObject& Set(int index) { return *hub().CfppButtons[static_cast<size_t>(index)]; }
  int ErrorLines() {
    // Adds up two kinds of log line, so a result of 0 means that neither a missing reference nor a
    // stopped call was logged.
    return platform::DebugLog::Get().Count("Missing reference") + platform::DebugLog::Get().Count("Error in ");
  }

  TestWorld w;
  GameplayScene scene;
  PickCheckPoint* stop = nullptr;
  Ref<GameObject> stopObject;
  platform::Image* panel = nullptr;
  platform::Text* text = nullptr;
  platform::Button* nextLine = nullptr;
  GameObject* next = nullptr;
  GameObject* onItem = nullptr;
  GameObject* offItem = nullptr;
};

// --- The conversation -------------------------------------------------------------------

struct TalkCase {
  const char* name;
  // At least 1 in this table; a stop without lines has its own test, because its entry fails.
  int lines;
  bool withNext;
};

void PrintTo(const TalkCase& c, std::ostream* os) { *os << c.name; }

class DialogueTalkTest : public DialogueFixture, public ::testing::TestWithParam<TalkCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(6);
  }
};

// Line 0 on entry; presses 1 to n-1 show lines 1 to n-1; press n ends the conversation.
TEST_P(DialogueTalkTest, EachPressShowsTheNextLineAndTheLastEndsTheTalk) {
  const TalkCase& c = GetParam();
  MakeStop(c.lines, c.withNext);
  hub().ShowCanvas();
  Enter();
  // The hub remembers the entered stop here, and DialogueCheck acts on whatever this reference
  // holds.
  EXPECT_EQ(hub().TriggerParticle.Get(), stopObject.Get());
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(text->text, Line(0));
  EXPECT_FALSE(hub().Joystick->activeSelf());
  for (GameObject* marker : stopObject->children()) EXPECT_FALSE(marker->activeSelf());
  EXPECT_TRUE(onItem->activeSelf());
  EXPECT_FALSE(offItem->activeSelf());
  // With four lines this runs for k = 1, 2, 3, and the press after the loop is the fourth. With
  // one line it does not run at all, since the line shown on entry is already the last.
  for (int k = 1; k < c.lines; ++k) {
    Press();
    EXPECT_EQ(text->text, Line(k));
    EXPECT_EQ(stop->i, k);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_FALSE(hub().Joystick->activeSelf());
    // Fatal, because the next pass reads stop->i, which is valid only while the object exists.
    ASSERT_TRUE(stopObject);
  }
  const double pressed = Time::time();
  // Click() is used without a frame so that the checks below see what the press does within its
  // own call, before any timed or delayed work.
  nextLine->Click();
  EXPECT_FALSE(panel->gameObject().activeSelf());
  // The controls come back, unless the success sequence hides them again at once.
  EXPECT_EQ(hub().Joystick->activeSelf(), c.withNext);
  EXPECT_EQ(next->activeSelf(), c.withNext);
  EXPECT_EQ(scene.successCamera->activeSelf(), !c.withNext) << "without a next step the level ends at once";
  w.Frames(1, kStep);
  // The removal needs the frame just run; during the press itself the object was still there.
  EXPECT_FALSE(stopObject) << "the stop removes itself";
  // The loop stops one frame short of the mark, at 3.98 s, where the box must still be off. The
  // single frame after it reaches 4.00 s and must bring the box up.
  if (!c.withNext) {
    while (Time::time() + kStep / 2 < pressed + 4.0 - kStep) w.Frames(1, kStep);
    EXPECT_FALSE(hub().SuccessBox->gameObject().activeSelf());
    w.Frames(1, kStep);
    EXPECT_TRUE(hub().SuccessBox->gameObject().activeSelf()) << "success box 4 s after the last press";
  } else {
    EXPECT_FALSE(scene.successCamera->activeSelf());
  }
  EXPECT_EQ(ErrorLines(), 0);
}

const TalkCase kTalks[] = {
    {"OneLine", 1, true},
    {"TwoLines", 2, true},
    {"FourLines", 4, true},
    {"OneLineEndsTheLevel", 1, false},
    {"ThreeLinesEndTheLevel", 3, false},
};

INSTANTIATE_TEST_SUITE_P(Talks, DialogueTalkTest, ::testing::ValuesIn(kTalks), CaseName{});

// --- The stop's button set --------------------------------------------------------------

struct SetCase {
  const char* name;
  int level;
  int set;  // the set the stop hides and shows
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class DialogueButtonSetTest : public DialogueFixture, public ::testing::TestWithParam<SetCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(GetParam().level);
  }
};

TEST_P(DialogueButtonSetTest, HidesAndShowsItsOwnSet) {
  const SetCase& c = GetParam();
  // There are two sets in play, so this gives the one the stop should leave alone: 0 for 1 and 1
  // for 0.
  const int other = 1 - c.set;
  MakeStop(1, true);
  // Both sets start on, so the one found off after the entry is the one the stop chose to hide.
  Set(0).SetActive(true);
  Set(1).SetActive(true);
  Enter();
  EXPECT_FALSE(Set(c.set).activeSelf());
  EXPECT_TRUE(Set(other).activeSelf());
  // Now the reverse: both go off, so the set that comes back after the press is the one the stop
  // chose to show.
  Set(0).SetActive(false);
  Set(1).SetActive(false);
  // The stop has a single line, so this one press ends the talk and brings the controls back.
  Press();
  EXPECT_TRUE(Set(c.set).activeSelf());
  EXPECT_FALSE(Set(other).activeSelf());
}

// Levels 20 and 29 use set 1 for the hub's own controls, but set 0 at a dialogue stop.
const SetCase kSets[] = {
    {"Level5", 5, 1},   {"Level14", 14, 1}, {"Level19", 19, 1}, {"Level20", 20, 0},
    {"Level29", 29, 0}, {"Level0", 0, 0},   {"Level15", 15, 0},
};

// The cases include neighbours on either side of a change: 14 uses set 1 and 15 uses set 0, and
// likewise 19 and 20. Moving either boundary by one level fails a case.
INSTANTIATE_TEST_SUITE_P(Levels, DialogueButtonSetTest, ::testing::ValuesIn(kSets), CaseName{});

// --- Single behaviours ------------------------------------------------------------------

class DialogueTest : public DialogueFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(6);
  }
};

TEST_F(DialogueTest, TalkingRunsOnlyWithTheClipButAlwaysStopsAtTheEnd) {
  // Both rounds share one scene. The first stop has removed itself by the end of its round, and
  // Leave() takes the player out, so the next Enter() is a fresh entry into the new stop.
  for (bool withClip : {true, false}) {
    PickCheckPoint& s = MakeStop(2, true);
    if (withClip) s.AnimationPlay = {"talk"};
    // Cleared by hand so that a true value after the entry can come only from the stop.
    Talker().SetBool("talking", false);
    Enter();
    EXPECT_EQ(Talker().GetBool("talking"), withClip) << withClip;
    Talker().SetBool("talking", true);  // whoever set it, the end clears it
    Press();
    EXPECT_TRUE(Talker().GetBool("talking"));
    Press();
    EXPECT_FALSE(Talker().GetBool("talking")) << withClip;
    Leave();
  }
}

// The entering object is turned at every entry and never moved; a second entry shows the
// line on display again.
TEST_F(DialogueTest, EveryEntryTurnsThePlayerAndShowsTheLineOnDisplay) {
  for (bool turn : {true, false}) {
    PickCheckPoint& s = MakeStop(3, true);
    // Decides whether the player is turned to the stop's facing. In neither round may the position
    // change, whatever the field's name suggests.
    s.positionset = turn;
    const Quat start = Quat::Euler({0, 10.0f, 0});
    scene.player->SetRotation(start);
    Enter();
    const Quat expected = turn ? kStopFacing : start;
    // Compares the directions the rotations point in, not the quaternions, since a quaternion and
    // its negative stand for the same rotation.
    EXPECT_TRUE(platform::Near(scene.player->rotation() * Vec3::Forward(), expected * Vec3::Forward(), 1e-4f));
    // A player moved to the stop's centre would be at x = -300 instead of -299, far outside the
    // tolerance.
    EXPECT_NEAR(scene.player->position().x, kInside.x, 1e-4f);
    EXPECT_NEAR(scene.player->position().z, kInside.z, 1e-4f);
    Press();
    Leave();
    scene.player->SetRotation(start);
    // The text is blanked and the rotation set back to 10 degrees, so both have to be restored by
    // the second entry for the checks to pass.
    text->text = "";
    Enter();
    EXPECT_EQ(text->text, Line(1)) << "the index is not reset";
    EXPECT_EQ(s.i, 1);
    EXPECT_TRUE(platform::Near(scene.player->rotation() * Vec3::Forward(), expected * Vec3::Forward(), 1e-4f));
    Press();
    Press();
    EXPECT_FALSE(stopObject);
    Leave();
  }
}

// The press that ends the level silences the hub (the success sequence disables its
// sound source): its click is heard only because it comes first.
TEST_F(DialogueTest, ThePressClicksBeforeTheTalkMovesOn) {
  MakeStop(1, false);
  Enter();
  Press();
  EXPECT_TRUE(scene.successCamera->activeSelf());
  const auto* hubSound = scene.hubObject->GetComponent<platform::AudioSource>();
  ASSERT_NE(hubSound, nullptr);
  // Confirms that the source really was silenced by this press; without that, the click count
  // below would say nothing about the order.
  EXPECT_FALSE(hubSound->enabled());
  // Fatal, since the loop below checks the volume of matching events and would pass without
  // checking anything if there were none.
  ASSERT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, kClickClip), 1);
  for (const platform::SoundEvent& e : SoundEvents::Get().events()) {
    if (e.clip == kClickClip) {
      EXPECT_FLOAT_EQ(e.volume, 0.1f);
    }
  }
}

TEST_F(DialogueTest, APressWithNoStopToTalkToOnlyClicks) {
  struct Case {
    const char* name;
    // Brings the hub into the state to be tested; the press itself is made by the loop below, in
    // the same way for every case.
    std::function<void()> prepare;
  };
  // Each leaves the hub with no live stop (or none with a PickCheckPoint) to advance.
  const Case cases[] = {
      {"NoStopRegistered", [] {}},
      {"StopRemovedAfterItsTalk",
       [this] {
         MakeStop(1, true);
         Enter();
         Press();
         w.Frames(1, kStep);
       }},
      {"StopEndingThisFrame",
       [this] {
         MakeStop(1, true);
         Enter();
         // No frame follows, so the finished stop still exists and is still registered when the
         // loop presses again. That second call must neither advance it nor end it twice.
         hub().DialogueCheck();  // ends the talk; the removal is still to come
       }},
      {"ObjectWithoutAStop", [this] { hub().TriggerParticle = &w.Make("NotAStop"); }},
  };
  // The cases run in order in one scene and inherit what the previous one left. In the first, no
  // stop has been made yet, which is why stop and next are checked for null.
  for (const Case& c : cases) {
    c.prepare();
    // The index is read only from a live stop; -1 stands for none and is not compared later unless
    // the stop exists.
    const int stopLine = stop != nullptr && stopObject ? stop->i : -1;
    const bool nextWasOn = next != nullptr && next->activeSelf();
    // Emptied after prepare(), whose own presses click too, so the count of 1 belongs to the press
    // under test.
    SoundEvents::Get().Clear();
    platform::DebugLog::Get().Clear();
    hub().DialogueCheck();
    EXPECT_EQ(SoundEvents::Get().Count(SoundKind::OneShot, kClickClip), 1) << c.name;
    EXPECT_EQ(ErrorLines(), 0) << c.name;
    if (stopObject) {
      EXPECT_EQ(stop->i, stopLine) << c.name;
    }
    if (next != nullptr) {
      EXPECT_EQ(next->activeSelf(), nextWasOn) << c.name;
    }
    EXPECT_FALSE(scene.successCamera->activeSelf()) << c.name;
    // Lets a pending removal finish, and Leave() then puts the player outside so that the next
    // case can enter its own stop.
    w.Frames(1, kStep);
    Leave();
  }
}

TEST_F(DialogueTest, AStopWithoutLinesStopsItsEntryWithOneError) {
  MakeStop(0, true);
  Enter();
  EXPECT_EQ(platform::DebugLog::Get().Count("Error in "), 1);
  EXPECT_EQ(platform::DebugLog::Get().Count("has no line 0"), 1);
  EXPECT_EQ(hub().TriggerParticle.Get(), stopObject.Get()) << "registered before the line was wanted";
}

// --- Who speaks --------------------------------------------------------------------------

struct SpeakerCase {
  const char* name;
  // The fallback for lines that name nobody; a line's own speaker takes precedence over it.
  const char* stopSpeaker;
  std::vector<std::string> lineSpeakers;  // one per line, "" for none
  std::vector<std::string> shown;         // the name line at each line, "" for hidden
};

void PrintTo(const SpeakerCase& c, std::ostream* os) { *os << c.name; }

class DialogueSpeakerTest : public DialogueFixture, public ::testing::TestWithParam<SpeakerCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel(0);
  }
};

TEST_P(DialogueSpeakerTest, TheNameLineShowsWhoSaysTheLineOnDisplayAndHidesWhenNobodyIsNamed) {
  const SpeakerCase& c = GetParam();
  // The number of lines comes from the speaker list, so indexing talk.dialogue with k below stays
  // in range.
  PickCheckPoint& talk = MakeStop(static_cast<int>(c.lineSpeakers.size()), true);
  GameObject& nameObject = w.Make("DialogueSpeaker", &panel->gameObject());
  nameObject.AddComponent<platform::RectTransform>();
  auto* name = nameObject.AddComponent<platform::Text>();
  // The name line starts visible with stale text, so the cases with nobody named require the stop
  // both to hide it and to blank it.
  name->text = "left over";
  talk.Speaker = c.stopSpeaker;
  talk.DialogueSpeaker = &nameObject;
  for (size_t k = 0; k < c.lineSpeakers.size(); ++k) talk.dialogue[k].Speaker = c.lineSpeakers[k];
  // The visibility check below looks at the whole hierarchy, so the canvas above the panel has to
  // be up before the talk begins.
  hub().ShowCanvas();
  Enter();
  for (size_t k = 0; k < c.shown.size(); ++k) {
    SCOPED_TRACE(k);
    if (k > 0) Press();
    EXPECT_EQ(text->text, Line(static_cast<int>(k)));
    EXPECT_EQ(nameObject.activeInHierarchy(), !c.shown[k].empty());
    EXPECT_EQ(name->text, c.shown[k]);
  }
  EXPECT_EQ(ErrorLines(), 0);
}

const SpeakerCase kSpeakers[] = {
    {"TheStopNamesEveryLine", "Chief", {"", "", ""}, {"Chief", "Chief", "Chief"}},
    {"ALineNamesItsOwnSpeaker", "Husband", {"You", "", "You"}, {"You", "Husband", "You"}},
    {"NobodyNamedHidesTheNameLine", "", {"", "", ""}, {"", "", ""}},
    {"TheNameLineComesAndGoesLineByLine", "", {"You", "", "Son"}, {"You", "", "Son"}},
};
// In the second case the speakers "You", "", "You" with the stop's "Husband" must show as You,
// Husband, You: the fallback fills the gap without sticking to the following line.
INSTANTIATE_TEST_SUITE_P(Cases, DialogueSpeakerTest, ::testing::ValuesIn(kSpeakers), CaseName{});

// --- Names and scene data ---------------------------------------------------------------

TEST(DialogueNames, FieldsInDeclarationOrderAndOperations) {
  const std::vector<std::string> expected = {"GameManage",    "NectCheckPoint", "dialogue",    "CheckTrigg",
                                             "DialoguePanel", "DialogueText",   "i",           "AnimationPlay",
                                             "positionset",   "OnItems",        "OffItems",    "Speaker",
                                             "DialogueSpeaker"};
  // Comparing vectors checks the order as well as the names, so moving a field in the registration
  // fails here even if nothing is renamed.
  EXPECT_EQ(PickCheckPoint::StaticType().FieldNames(), expected);
  EXPECT_EQ(PickCheckPoint::DialogueControl::StaticType().FieldNames(), (std::vector<std::string>{"DialogueStatment", "Speaker"}));
  // Operations bound by name must exist and take no argument, since the bindings used with them
  // pass none.
  for (const char* op : {"NextDialogue", "ItemChange"}) {
    const platform::OperationInfo* info = PickCheckPoint::StaticType().FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, platform::ArgKind::None) << op;
  }
  const platform::OperationInfo* check = GameManager::StaticType().FindOp("DialogueCheck");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->arg, platform::ArgKind::None);
}

TEST(DialogueSceneData, StopAndNextLineButtonLoadByName) {
  TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, std::string(GAME_TEST_DATA_DIR) + "/content");
  // A value beginning with "@" refers to a node by its id, and an empty string leaves the
  // reference unset. The field's type decides what is bound: "@panel" gives the Image for
  // DialoguePanel, while "@panel.text" gives the object itself for DialogueText.
  const std::string text = R"(
[[node]]
id = "hub"
[node.GameManager]

[[node]]
id = "panel"
active = false
[node.Image]

[[node]]
id = "panel.text"
parent = "panel"
[node.Text]

[[node]]
id = "panel.speaker"
parent = "panel"
[node.Text]

[[node]]
id = "panel.next"
parent = "panel"
[node.Button]
onClick = [{ target = "@hub", op = "DialogueCheck" }]

[[node]]
id = "L6.chief"
[node.PickCheckPoint]
GameManage = "@hub"
NectCheckPoint = ""
dialogue = [{ DialogueStatment = "Good work, officer." }, { DialogueStatment = "Thank you, sir.", Speaker = "You" }]
Speaker = "Chief"
DialogueSpeaker = "@panel.speaker"
CheckTrigg = "click"
DialoguePanel = "@panel"
DialogueText = "@panel.text"
AnimationPlay = "talk"
positionset = true
OffItems = ["@panel"]
)";
  // Loading is done in stages, and Step() is called until it returns true; the result may be taken
  // only after that.
  auto stager = library->BeginFromText("Talk", text, "scenes/Talk.toml");
  while (!stager->Step()) {
  }
  // Every load error is reported separately before the fatal check, so a broken scene text shows
  // all its messages and not just the fact that it failed.
  for (const auto& e : stager->Errors()) ADD_FAILURE() << e.Text();
  ASSERT_FALSE(stager->Failed());
  w->ReplaceScene(stager->TakeResult());
  auto* s = w->FindById("L6.chief")->GetComponent<PickCheckPoint>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GameManage.Get(), w->FindById("hub")->GetComponent<GameManager>());
  EXPECT_FALSE(s->NectCheckPoint);
  ASSERT_EQ(s->dialogue.size(), 2u);
  EXPECT_EQ(s->dialogue[0].DialogueStatment, "Good work, officer.");
  EXPECT_EQ(s->dialogue[1].DialogueStatment, "Thank you, sir.");
  // The first line gives no Speaker in the text, so the field keeps its empty default and the
  // stop's "Chief" applies to it.
  EXPECT_EQ(s->dialogue[0].Speaker, "");
  EXPECT_EQ(s->dialogue[1].Speaker, "You");
  EXPECT_EQ(s->Speaker, "Chief");
  EXPECT_EQ(s->DialogueSpeaker.Get(), w->FindById("panel.speaker"));
  EXPECT_EQ(s->CheckTrigg.name, "click");
  EXPECT_EQ(s->DialoguePanel.Get(), w->FindById("panel")->GetComponent<platform::Image>());
  EXPECT_EQ(s->DialogueText.Get(), w->FindById("panel.text"));
  // Not present in the scene text, so a freshly loaded stop begins at its first line.
  EXPECT_EQ(s->i, 0);
  EXPECT_EQ(s->AnimationPlay.name, "talk");
  EXPECT_TRUE(s->positionset);
  ASSERT_EQ(s->OffItems.size(), 1u);
  auto* button = w->FindById("panel.next")->GetComponent<platform::Button>();
  // Fatal, because the next check reads the first entry. That entry must keep the operation's
  // name, which is how the press finds the hub's DialogueCheck.
  ASSERT_EQ(button->onClick.size(), 1u);
  EXPECT_EQ(button->onClick[0].op, "DialogueCheck");
}

}  // namespace
}  // namespace game
