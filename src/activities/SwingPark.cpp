// The swing: entry, the offer of the action button, and the task.
#include "activities/SwingPark.h"

#include <stdexcept>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/StepHint.h"
#include "platform/scene/Registration.h"

namespace game {

using platform::GameObject;

namespace {

// Seconds. The delayed call is made on the hub rather than on this component, whose object is set
// to be destroyed after the same 2 s.
constexpr float kControlsBack = 2.0f;
constexpr float kRemoval = 2.0f;

}  // namespace

void SwingPark::OnEnable() { StepHint::MarkerShown(gameObject()); }

void SwingPark::OnTriggerEnter(platform::Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  // Kept before the task can start: with no button the branch below runs CheckPointTask at once,
  // and that turns whatever Player refers to.
  Player = &entering;
  if (!ActionButton) {
    CheckPointTask();
    return;
  }
  ActionButton->gameObject().SetActive(true);
  StepHint::Offer(HintKind::Action, gameObject());
  // Added on every entry and never taken off, like the route checkpoints' handlers.
  ActionButton->AddListener(*this, [this] { CheckPointTask(); });
}

void SwingPark::OnTriggerExit(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ActionButton) return;
  ActionButton->gameObject().SetActive(false);
}

// Runs from the button's listener or straight from OnTriggerEnter. Closing the hint and hiding the
// button come ahead of the ActionAnim test, so both happen even when the task ends early there.
void SwingPark::CheckPointTask() {
  StepHint::Done(gameObject());
  if (ActionButton) ActionButton->gameObject().SetActive(false);
  GameManager& hub = *GameManager::Instance;
  hub.HideGameGUI();
  Player->SetRotation(gameObject().rotation());
  if (!ActionAnim) return;
  GameObject& model = *mainModel;
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  animator->Play(ActionAnim.name);
  // front() on an empty vector is undefined behaviour, so an empty list becomes an exception
  // first.
  if (OnItems.empty()) throw std::out_of_range("swing '" + Describe(gameObject()) + "' has no swing in OnItems");
  GameObject& swing = *OnItems.front();
  auto* swinging = swing.GetComponent<platform::Animator>();
  if (swinging == nullptr) throw std::runtime_error("swing '" + Describe(swing) + "' has no Animator");
  swinging->SetEnabled(true);
  // Reached only with a clip set and both Animators found; on the other paths the next step is not
  // activated and this object stays.
  NextParticle->SetActive(true);
  hub.Invoke("ShowGameGUI", kControlsBack);
  platform::Destroy(gameObject(), kRemoval);
}

// CheckPointTask is private; the header befriends this struct so that it can take the member's
// address for the Op.
struct SwingParkRegistration {
  static void Add(platform::TypeBuilder<SwingPark>& type) {
    type.Field("NextParticle", &SwingPark::NextParticle)
        .Field("Player", &SwingPark::Player)
        .Field("mainModel", &SwingPark::mainModel)
        .Field("OnItems", &SwingPark::OnItems)
        .Field("ActionButton", &SwingPark::ActionButton)
        .Field("ActionAnim", &SwingPark::ActionAnim)
        .Op("CheckPointTask", &SwingPark::CheckPointTask);
  }
};

GAME_REGISTER(SwingPark) { SwingParkRegistration::Add(type); }

}  // namespace game
