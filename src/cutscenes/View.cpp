/*
 * Aiming happens once, when a view is switched on; after that each late update stages the player
 * again, and the first one also picks her model. Setup mistakes are logged and the view carries on
 * without the part concerned. The free functions search a world for its views, and the
 * registration at the end ties the public fields to their names.
 */
#include "cutscenes/View.h"

#include <cmath>

#include "levelcontrol/GameManager.h"
#include "levelcontrol/PlayerActive.h"
#include "platform/media/Camera.h"
#include "platform/scene/Registration.h"

namespace game {

void View::Awake() {
  if (viewName.empty()) platform::LogError("view '" + gameObject().name() + "' has no viewName");
  if (gameObject().GetComponent<platform::Camera>() == nullptr) {
    platform::LogError("view '" + viewName + "' has no Camera on its object");
  }
}

void View::OnEnable() {
  gameObject().LookAt(lookAt);
  if (auto* camera = gameObject().GetComponent<platform::Camera>()) camera->depth = kDepth;
}

// Once, after the hub has dressed her for the level at its start.
void View::Dress() {
  // Set before the early returns, so a model index out of range is logged once and not every
  // frame.
  dressed_ = true;
  if (model < 0) return;
  auto* models = platform::FindObjectOfType<PlayerActive>();
  if (models == nullptr || model >= static_cast<int>(models->PlayerModels.size())) {
    platform::LogError("view '" + viewName + "': no player model " + std::to_string(model));
    return;
  }
  for (size_t i = 0; i < models->PlayerModels.size(); ++i) {
    if (models->PlayerModels[i]) models->PlayerModels[i]->SetActive(static_cast<int>(i) == model);
  }
  models->ChangeModel(model);
}

void View::LateUpdate() {
  if (!dressed_) Dress();
  if (!placePlayer) return;
  auto* hub = platform::FindObjectOfType<GameManager>();
  if (hub == nullptr || !hub->Player) return;
  platform::GameObject& player = *hub->Player;
  player.SetPosition(playerAt);
  const platform::Vec3 eye = gameObject().position();
  // With the camera straight above or below her there is no level direction to face, so her
  // rotation is left alone. Otherwise the target takes her own height, which turns her without
  // tilting her.
  if (std::abs(eye.x - playerAt.x) + std::abs(eye.z - playerAt.z) > 1e-3f) {
    player.LookAt(platform::Vec3{eye.x, playerAt.y, eye.z});
  }
}

std::vector<View*> ViewsOf(platform::World& world) { return world.FindObjectsOfType<View>(true); }

View* FindView(platform::World& world, const std::string& name) {
  for (View* view : ViewsOf(world)) {
    // When two views share a name, the one created first wins.
    if (view->viewName == name) return view;
  }
  return nullptr;
}

std::string ViewNames(platform::World& world) {
  std::string names;
  for (View* view : ViewsOf(world)) names += (names.empty() ? "" : ", ") + view->viewName;
  return names;
}

GAME_REGISTER(View) {
  type.Field("viewName", &View::viewName)
      .Field("lookAt", &View::lookAt)
      .Field("placePlayer", &View::placePlayer)
      .Field("playerAt", &View::playerAt)
      .Field("model", &View::model);
}

}  // namespace game
