// Football with the two children in a small gameplay scene: the entry that sets the game
// up, and whole games played press by press against a table of start values (which child
// each kick goes to, how long each return takes, when the game ends), checked frame by
// frame for the button's rules; the ball's flight; and the names the scene data binds to.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "activities/Foo2BallScrip2.h"
#include "cutscenes/RotateCar.h"
#include "cutscenes/TranslaeObject.h"
#include "levelcontrol/GameManager.h"
#include "platform/media/Animation.h"
#include "platform/media/Particles.h"
#include "platform/ui/Ui.h"
#include "support/GameplayFixture.h"
#include "support/RegisteredNames.h"

namespace game {
namespace {

using platform::DebugLog;
using platform::GameObject;
using platform::LogLevel;
using platform::Quat;
using platform::Ref;
using platform::Time;
using platform::Vec3;
using testing_support::BuildGameplayScene;
using testing_support::CaseName;
using testing_support::GameplayScene;
using testing_support::TestWorld;

// Builds a football spot with a ball, two children and two views, walks the player in, and plays
// kicks by clicking a borrowed hub button while stepping frames. Each kick is followed from the
// press until the ball's flight, spin and physics are all at rest, and only then may the next be
// offered. The expected timings come from two counters, girlwait and successcount, which change
// once per pair of kicks. The fixture must start the level before it makes the game, because the
// game is wired to the hub and its button.
constexpr double kStep = 1.0 / 50.0;
const Vec3 kSpotAt{-300.0f, 1.0f, 300.0f};
const Vec3 kKickAt{-320.0f, 1.0f, 320.0f};
const Quat kKickFacing = Quat::Euler({0, 45.0f, 0});
const Vec3 kFarAway{300.0f, 1.0f, -300.0f};
constexpr float kBallSpeed = 4.0f;

// Deliberately not derived from a gtest class. The plain tests add Test and the table-driven ones
// add TestWithParam, which already contains Test; a second Test base here would make the
// parameterised class ambiguous.
class FootballFixture {
 protected:
  void StartLevel() {
    scene = BuildGameplayScene(w, {.storedLevel = 12});
    w.Frames(1, kStep);
    hub().ShowCanvas();
    // The player's second child plays the kick.
    GameObject& kicker = *scene.player->children()[1];
    playerAnimator = kicker.AddComponent<platform::Animator>();
    playerAnimator->states = {"idle", "kick"};
  }

  GameManager& hub() { return *scene.hub; }
  platform::Button& button() { return *hub().CarIn; }  // any button of the play screen will do

  // Places everything relative to the kick position and leaves the ball at rest: kinematic, with
  // flight and spin disabled. It adds the game component last, once all the objects it refers to
  // exist.
  Foo2BallScrip2& MakeGame(int girlwait, int successcount) {
    GameObject& spot = w.Make("FootballSpot");
    spot.SetPosition(kSpotAt);
    auto* box = spot.AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4.0f, 4.0f, 4.0f};
    // Four effects in all, one on the spot itself and three on its children, so the entry test
    // shows that the whole group is stopped and not just the spot's own.
    effects.clear();
    effects.emplace_back(spot.AddComponent<platform::ParticleEffect>());
    for (int i = 0; i < 3; ++i) {
      effects.emplace_back(w.Make("Marker" + std::to_string(i), &spot).AddComponent<platform::ParticleEffect>());
    }
    GameObject& kickAt = w.Make("KickPosition");
    kickAt.SetPosition(kKickAt);
    kickAt.SetRotation(kKickFacing);

    GameObject& ball = w.Make("Ball");
    ball.SetPosition(kKickAt + Vec3{0.0f, -1.0f, 0.6f});
    auto* body = ball.AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;
    flight = ball.AddComponent<TranslaeObject>();
    flight->forward = true;
    flight->speed = kBallSpeed;
    flight->SetEnabled(false);
    spin = w.Make("BallSpin", &ball).AddComponent<RotateCar>();
    spin->SetEnabled(false);
    ballBody = body;

    kids.clear();
    kidAnimators.clear();
    for (int k = 0; k < 2; ++k) {
      GameObject& kid = w.Make(k == 0 ? "Daughter" : "Son");
      // Child 0 stands 6 units to the left and child 1 the same to the right, both 8 ahead in
      // world axes. The order in this list is the order given to the game, so an index means the
      // same child throughout.
      kid.SetPosition(kKickAt + Vec3{k == 0 ? -6.0f : 6.0f, -1.0f, 8.0f});
      auto* animator = kid.AddComponent<platform::Animator>();
      animator->states = {"idle", "kick"};
      kidAnimators.push_back(animator);
      kids.push_back(&kid);
    }
    views.clear();
    for (int v = 0; v < 2; ++v) {
      GameObject& view = w.Make("View" + std::to_string(v));
      // Only the first view starts active, so the swap to the second on entry can be seen.
      view.SetActive(v == 0);
      views.push_back(&view);
    }

    auto* c = spot.AddComponent<Foo2BallScrip2>();
    c->GM = scene.hub;
    c->ActionButton = &button();
    c->PlayerKickPosition = &kickAt;
    c->KickAnim = {"kick"};
    c->Ball = &ball;
    for (GameObject* kid : kids) c->KidsPlayer.emplace_back(kid);
    c->girlwait = girlwait;
    c->successcount = successcount;
    for (GameObject* view : views) c->Camera.emplace_back(view);
    // The button belongs to the hub and may carry handlers of its own. Hiding it and stripping it
    // first means that later visibility and listener counts come from the game alone.
    button().gameObject().SetActive(false);
    button().RemoveAllListeners();
    game = c;
    ballObject = &ball;
    return *c;
  }

  // One frame is one physics step, enough for the spot to notice the player. The game then moves
  // the player on to the kick position, so the player does not stay where this puts them.
  void Enter() {
    scene.player->SetPosition(kSpotAt);
    w.Frames(1, kStep);
  }

  // Which child the ball is flying to, or -1 when it is not flying to a child.
  int FlyingTo() const {
    // A disabled flight may still hold its last target, so the enabled flag is checked before the
    // target. A ball returning to the player also gives -1.
    if (!flight->enabled()) return -1;
    for (int k = 0; k < 2; ++k) {
      if (flight->LookAtObject.Get() == kids[static_cast<size_t>(k)]) return k;
    }
    return -1;
  }
  // All three have to hold: a ball that no longer flies but still spins, or whose body is not
  // kinematic again, does not count as stopped.
  bool BallStopped() const { return !flight->enabled() && !spin->enabled() && ballBody->isKinematic; }

  TestWorld w;
  GameplayScene scene;
  platform::Animator* playerAnimator = nullptr;
  std::vector<Ref<platform::ParticleEffect>> effects;
  TranslaeObject* flight = nullptr;
  RotateCar* spin = nullptr;
  platform::Rigidbody* ballBody = nullptr;
  std::vector<GameObject*> kids;
  std::vector<platform::Animator*> kidAnimators;
  std::vector<GameObject*> views;
  Ref<Foo2BallScrip2> game;
  GameObject* ballObject = nullptr;
};

class FootballTest : public FootballFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel();
  }
};

TEST_F(FootballTest, EntryCoversTheScreenPlacesThePlayerAndOffersTheFirstKick) {
  MakeGame(5, 0);
  Enter();
  EXPECT_EQ(game->Player.Get(), scene.player);
  EXPECT_TRUE(hub().FadeImage->gameObject().activeSelf());
  for (const auto& effect : effects) EXPECT_FALSE(effect->isPlaying());
  auto* volume = game->GetComponent<platform::BoxCollider>();
  ASSERT_NE(volume, nullptr);
  // With the collider off the spot cannot report another entry, which is what the second half of
  // this test depends on.
  EXPECT_FALSE(volume->enabled());
  EXPECT_TRUE(platform::Near(scene.player->position(), kKickAt, 1e-3f));
  EXPECT_TRUE(platform::Near(scene.player->rotation() * Vec3::Forward(), kKickFacing * Vec3::Forward(), 1e-4f));
  EXPECT_FALSE(hub().Joystick->activeSelf());
  EXPECT_TRUE(hub().CfppButtons[0]->activeSelf()) << "the control buttons stay";
  EXPECT_FALSE(views[0]->activeSelf());
  EXPECT_TRUE(views[1]->activeSelf());
  EXPECT_TRUE(button().gameObject().activeSelf());
  EXPECT_EQ(button().listenerCount(), 1u);
  // 0.9 s and then 0.2 s more puts the checks at 0.9 and 1.1 s, one on each side of the one-second
  // mark.
  w.Seconds(0.9, kStep);
  EXPECT_TRUE(hub().FadeImage->gameObject().activeSelf());
  w.Seconds(0.2, kStep);
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf()) << "uncovered 1 s later";

  // The spot reacts to the first entry only.
  scene.player->SetPosition(kFarAway);
  w.Frames(2, kStep);
  // Hidden by hand so that a second reaction would be noticed, as it would show the image again
  // and add another handler.
  hub().FadeImage->gameObject().SetActive(false);
  Enter();
  EXPECT_FALSE(hub().FadeImage->gameObject().activeSelf());
  EXPECT_EQ(button().listenerCount(), 1u);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

TEST_F(FootballTest, TheBallFliesToTheChildAndComesBackToThePlayer) {
  MakeGame(5, 0);
  Enter();
  button().Click();
  EXPECT_EQ(playerAnimator->currentState(), "kick");
  EXPECT_FALSE(ballBody->isKinematic);
  EXPECT_TRUE(spin->enabled());
  // The ball starts about 9.5 units from child 0 and flies at 4 units a second, so it arrives
  // after roughly 2.4 s. It then has to wait there, because the child kicks it back only 6 s after
  // the press.
  w.Seconds(5.9, kStep);
  EXPECT_LT(platform::Distance(ballObject->position(), kids[0]->position()), 0.5f);
  EXPECT_NE(kidAnimators[0]->currentState(), "kick");
  w.Seconds(0.2, kStep);
  EXPECT_EQ(kidAnimators[0]->currentState(), "kick");
  EXPECT_NE(kidAnimators[1]->currentState(), "kick");
  EXPECT_EQ(flight->LookAtObject.Get(), scene.player);
  // This brings the total to 10.8 s, just short of the 11 s made up of 6 s out and 5 s back. The
  // next 0.2 s reaches the stop.
  w.Seconds(4.7, kStep);
  EXPECT_LT(platform::Distance(ballObject->position(), scene.player->position()), 0.5f);
  EXPECT_FALSE(BallStopped()) << "child 0's return lasts girlwait (5) seconds";
  w.Seconds(0.2, kStep);
  EXPECT_TRUE(BallStopped());
  const Vec3 rest = ballObject->position();
  w.Seconds(1.0, kStep);
  EXPECT_TRUE(platform::Near(ballObject->position(), rest, 1e-5f)) << "a stopped ball stays where it is";
}

// --- Whole games, press by press -------------------------------------------------------

struct Kick {
  int child;
  double returnsAfter;  // seconds from the press until the ball stops
};

struct GameCase {
  const char* name;
  int girlwait;
  int successcount;
  std::vector<Kick> kicks;
  bool ends;  // the success sequence starts 1 s after the last kick's ball stops
  int girlwaitAfter;
  int successcountAfter;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages; without it the
// case would be printed as raw bytes.
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class FootballGameTest : public FootballFixture, public ::testing::TestWithParam<GameCase> {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1);
    StartLevel();
  }
};

TEST_P(FootballGameTest, KicksAlternateAndTheGameEndsAsCounted) {
  const GameCase& c = GetParam();
  MakeGame(c.girlwait, c.successcount);
  Enter();
  for (size_t n = 0; n < c.kicks.size(); ++n) {
    const Kick& kick = c.kicks[n];
    ASSERT_TRUE(button().gameObject().activeSelf()) << "press " << n + 1;
    button().Click();
    const double pressed = Time::time();
    EXPECT_EQ(FlyingTo(), kick.child) << "press " << n + 1;
    // Frame by frame until the ball stops: the button stays hidden and bare meanwhile.
    while (!BallStopped() && Time::time() - pressed < 20.0) {
      EXPECT_FALSE(button().gameObject().activeSelf()) << "press " << n + 1;
      EXPECT_EQ(button().listenerCount(), 0u) << "press " << n + 1;
      w.Frames(1, kStep);
    }
    // Half a step of tolerance is less than one frame, so the ball must stop on exactly the
    // expected frame.
    EXPECT_NEAR(Time::time() - pressed, kick.returnsAfter, kStep / 2) << "press " << n + 1;
    const bool last = n + 1 == c.kicks.size();
    // A row that does not end goes through the other branch even on its last kick, proving that
    // another kick is offered.
    if (last && c.ends) {
      EXPECT_FALSE(button().gameObject().activeSelf()) << "no more kicks once the game is won";
      w.Seconds(0.9, kStep);
      EXPECT_FALSE(scene.successCamera->activeSelf());
      w.Seconds(0.2, kStep);
      EXPECT_TRUE(scene.successCamera->activeSelf()) << "the success sequence 1 s after the ball stops";
    } else {
      EXPECT_TRUE(button().gameObject().activeSelf()) << "press " << n + 1;
      EXPECT_EQ(button().listenerCount(), 1u) << "exactly one handler, press " << n + 1;
      EXPECT_FALSE(scene.successCamera->activeSelf());
    }
  }
  // Read after the last kick, so they show the total effect of all the pairs played.
  EXPECT_EQ(game->girlwait, c.girlwaitAfter);
  EXPECT_EQ(game->successcount, c.successcountAfter);
  EXPECT_EQ(DebugLog::Get().Count(LogLevel::Error), 0);
}

// Child 0's kick takes 6 s plus girlwait and child 1's takes 12 s. After each pair girlwait grows
// by one up to 6, so a start of 2 gives 8, 9, 10 and 11 s. Each pair also adds one to
// successcount, and the game ends when that lands on exactly 2: from -2 it takes four pairs, while
// from 2 the first pair already gives 3 and the end is passed over.
const GameCase kGames[] = {
    // The defaults: four kicks, child 0's first return 5 s, then 6 s; 13 s from the fourth
    // press to the success sequence.
    {"Defaults", 5, 0, {{0, 11}, {1, 12}, {0, 12}, {1, 12}}, true, 6, 2},
    // A start value of 1 ends the game after one cycle.
    {"OneCycleLeft", 5, 1, {{0, 11}, {1, 12}}, true, 6, 2},
    // Above 1 the game never ends: the kicks go on alternating.
    {"NeverEnds", 5, 2, {{0, 11}, {1, 12}, {0, 12}, {1, 12}, {0, 12}, {1, 12}}, false, 6, 5},
    // A short girlwait grows by one each cycle up to 6.
    {"ShortFirstReturns", 2, -2, {{0, 8}, {1, 12}, {0, 9}, {1, 12}, {0, 10}, {1, 12}, {0, 11}, {1, 12}}, true, 6, 2},
    {"ReturnsStopGrowingAtSix", 4, -1, {{0, 10}, {1, 12}, {0, 11}, {1, 12}, {0, 12}, {1, 12}}, true, 6, 2},
};

INSTANTIATE_TEST_SUITE_P(Football, FootballGameTest, ::testing::ValuesIn(kGames), CaseName{});

// The defaults are part of what is checked: girlwait 5 and successcount 0 are the start values of
// the Defaults game above, so changing either in the class changes how long an unconfigured game
// lasts.
TEST(FootballNames, AsScenesNameThem) {
  testing_support::ExpectRegisteredNames(
      {"Foo2BallScrip2",
       &Foo2BallScrip2::StaticType,
       {{"GM", "null"},
        {"ActionButton", "null"},
        {"PlayerKickPosition", "null"},
        {"Player", "null"},
        {"KickAnim", "\"\""},
        {"NextParticle", "null"},
        {"Ball", "null"},
        {"KidsPlayer", "[]"},
        {"girlwait", "5"},
        {"successcount", "0"},
        {"Camera", "[]"}},
       testing_support::NoArgumentOps({"KickBall", "KickBall1", "KickAgain", "KickAgain1"})});
}

}  // namespace
}  // namespace game
