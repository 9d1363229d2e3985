// Football: the entry that sets the game up, the kicks and the returns of the ball.
//
// The two children's returns differ on purpose: the ball's way back from child 0 lasts
// girlwait seconds, which grows by one each time while it is at most 5 (so from 5 it is 5
// once and 6 after), while the way back from child 1 always lasts 6 s. successcount is
// tested before it is counted up, so a start value of 1 ends the game after one cycle and
// a value above 1 never ends it.
#include "activities/Foo2BallScrip2.h"

#include <stdexcept>
#include <string>

#include "cutscenes/RotateCar.h"
#include "cutscenes/TranslaeObject.h"
#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "missions/TriggerScript.h"
#include "platform/media/Animation.h"
#include "platform/media/Particles.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

constexpr int kMarkerChildren = 3;
constexpr float kCoverFor = 1.0f;
constexpr int kGirlwaitGrowsUpTo = 5;

// Throws instead of returning null, so callers use the reference directly. Only the upper bound is
// tested, so `index` must not be negative; `what` just labels the message.
GameObject& Child(const GameObject& parent, int index, const char* what) {
  if (index >= parent.childCount()) {
    throw std::out_of_range(std::string(what) + " '" + Describe(parent) + "' has no child " + std::to_string(index));
  }
  return *parent.children()[static_cast<size_t>(index)];
}

void StopEffect(GameObject& object) {
  auto* effect = object.GetComponent<platform::ParticleEffect>();
  if (effect == nullptr) throw std::runtime_error("'" + Describe(object) + "' has no ParticleEffect");
  effect->Stop();
}

}  // namespace

// Sets the game up and offers the first kick. Player is stored here because Kick later animates
// its child and KickBack aims the ball at it.
void Foo2BallScrip2::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  Player = &entering;
  // The image goes up before the player is moved and the cameras are swapped, and FadeImageFalse
  // follows after kCoverFor.
  GM->FadeImage->gameObject().SetActive(true);
  StopEffect(gameObject());
  for (int c = 0; c < kMarkerChildren; ++c) StopEffect(Child(gameObject(), c, "football spot"));
  auto* volume = GetComponent<platform::BoxCollider>();
  if (volume == nullptr) throw std::runtime_error("football spot '" + Describe(gameObject()) + "' has no BoxCollider");
  // With the volume off, another entry can't repeat the setup and add a second KickBall handler.
  volume->SetEnabled(false);
  entering.SetPosition(PlayerKickPosition->position());
  entering.SetRotation(PlayerKickPosition->rotation());
  GameManager::Instance->Joystick->SetActive(false);
  GM->Invoke("FadeImageFalse", kCoverFor);
  GameManager::Entry(Camera, 0, "Camera").SetActive(false);
  GameManager::Entry(Camera, 1, "Camera").SetActive(true);
  if (ActionButton) {
    Offer(&Foo2BallScrip2::KickBall);
    StepHint::Offer(HintKind::Action, gameObject());
  }
}

// Kick runs first, so if one of its lookups throws, the timed return is never started.
void Foo2BallScrip2::KickBall() {
  Kick(0);
  StartKickAgain();
}

void Foo2BallScrip2::KickBall1() {
  Kick(1);
  StartKickAgain1();
}

void Foo2BallScrip2::StartKickAgain() { StartRoutine(KickAgain()); }

void Foo2BallScrip2::StartKickAgain1() { StartRoutine(KickAgain1()); }

// Sends the ball towards KidsPlayer[child]. The ball then stays in motion until StopBall, which
// the routine started after this call reaches.
void Foo2BallScrip2::Kick(int child) {
  StepHint::Done(gameObject());
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  // Both kicks share one button. The old handler has to go before the routine offers the other
  // kick, or one press would run both.
  ActionButton->RemoveAllListeners();
  AnimatorOf(Child(*Player, 1, "player")).Play(KickAnim.name);
  BallBody().isKinematic = false;
  TranslaeObject& flight = Flight();
  // The target is set before the flight is enabled, because after a finished return it still
  // points at the player.
  flight.LookAtObject = &Kid(child);
  flight.SetEnabled(true);
  Spin().SetEnabled(true);
}

// The first half of a cycle: child 0 returns the ball, then the button comes back bound to
// KickBall1.
platform::Routine Foo2BallScrip2::KickAgain() {
  co_await platform::WaitSeconds{kKickBackAfter};
  KickBack(0);
  co_await platform::WaitSeconds{static_cast<float>(girlwait)};
  StopBall();
  // The wait above used the old value, so growth shows from the next return: starting at 3, the
  // waits are 3, 4, 5, 6 and 6.
  if (girlwait <= kGirlwaitGrowsUpTo) ++girlwait;
  if (ActionButton) Offer(&Foo2BallScrip2::KickBall1);
}

platform::Routine Foo2BallScrip2::KickAgain1() {
  co_await platform::WaitSeconds{kKickBackAfter};
  KickBack(1);
  co_await platform::WaitSeconds{kReturnFromChild1};
  StopBall();
  // Starting from 0, the first cycle tests 0 and offers KickBall again; the second tests 1 and
  // schedules StayinParking with no new offer, so the kicks stop.
  if (successcount == 1) {
    auto* sequence = GM->GetComponent<TriggerScript>();
    if (sequence == nullptr) throw std::runtime_error("the hub's object has no TriggerScript");
    sequence->Invoke("StayinParking", kSuccessAfter);
  } else if (ActionButton) {
    Offer(&Foo2BallScrip2::KickBall);
  }
  ++successcount;
}

// Only the target changes here: flight and spin are still enabled from Kick, so the ball turns
// round without stopping.
void Foo2BallScrip2::KickBack(int child) {
  AnimatorOf(Kid(child)).Play(KickAnim.name);
  Flight().LookAtObject = Player;
}

// Reverses the three switches Kick made, leaving the body kinematic between kicks.
void Foo2BallScrip2::StopBall() {
  BallBody().isKinematic = true;
  Flight().SetEnabled(false);
  Spin().SetEnabled(false);
}

// Adds a handler without replacing earlier ones, so it relies on Kick having cleared the button.
// The member pointer is captured by value and stays valid after this call returns.
void Foo2BallScrip2::Offer(void (Foo2BallScrip2::*handler)()) {
  platform::Button& button = *ActionButton;
  button.gameObject().SetActive(true);
  button.AddListener(*this, [this, handler] { (this->*handler)(); });
}

GameObject& Foo2BallScrip2::Kid(int index) const { return GameManager::Entry(KidsPlayer, index, "KidsPlayer"); }

TranslaeObject& Foo2BallScrip2::Flight() const {
  auto* flight = Ball->GetComponent<TranslaeObject>();
  if (flight == nullptr) throw std::runtime_error("Ball '" + Describe(*Ball) + "' has no TranslaeObject");
  return *flight;
}

// The spin component sits on the ball's first child, while the flight and the body sit on Ball
// itself.
RotateCar& Foo2BallScrip2::Spin() const {
  GameObject& spinner = Child(*Ball, 0, "Ball");
  auto* spin = spinner.GetComponent<RotateCar>();
  if (spin == nullptr) throw std::runtime_error("'" + Describe(spinner) + "' has no RotateCar");
  return *spin;
}

platform::Rigidbody& Foo2BallScrip2::BallBody() const {
  auto* body = Ball->GetComponent<platform::Rigidbody>();
  if (body == nullptr) throw std::runtime_error("Ball '" + Describe(*Ball) + "' has no Rigidbody");
  return *body;
}

platform::Animator& Foo2BallScrip2::AnimatorOf(GameObject& object) {
  auto* animator = object.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("'" + Describe(object) + "' has no Animator");
  return *animator;
}

// KickAgain and KickAgain1 are bound to their starter methods, which hand the routines to
// StartRoutine.
GAME_REGISTER(Foo2BallScrip2) {
  type.Field("GM", &Foo2BallScrip2::GM)
      .Field("ActionButton", &Foo2BallScrip2::ActionButton)
      .Field("PlayerKickPosition", &Foo2BallScrip2::PlayerKickPosition)
      .Field("Player", &Foo2BallScrip2::Player)
      .Field("KickAnim", &Foo2BallScrip2::KickAnim)
      .Field("NextParticle", &Foo2BallScrip2::NextParticle)
      .Field("Ball", &Foo2BallScrip2::Ball)
      .Field("KidsPlayer", &Foo2BallScrip2::KidsPlayer)
      .Field("girlwait", &Foo2BallScrip2::girlwait)
      .Field("successcount", &Foo2BallScrip2::successcount)
      .Field("Camera", &Foo2BallScrip2::Camera)
      .Op("KickBall", &Foo2BallScrip2::KickBall)
      .Op("KickBall1", &Foo2BallScrip2::KickBall1)
      .Op("KickAgain", &Foo2BallScrip2::StartKickAgain)
      .Op("KickAgain1", &Foo2BallScrip2::StartKickAgain1);
}

}  // namespace game
