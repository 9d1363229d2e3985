// A named view of a place: a still camera that looks at one point of the town, for the
// pictures of each place (`game --view house.kitchen --screenshot F`). Its object holds the
// Camera and stays off in play; switched on, the view looks at `lookAt`, outranks every other
// camera and, with `placePlayer`, keeps the player standing at `playerAt` facing the camera
// whatever the level does with her, so each picture shows a person at the place, dressed
// in `model` (0 home clothes, 1 police uniform, 2 party dress, 3 work overalls; -1: as the
// level dresses her).
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"

namespace game {

class View final : public platform::Component {
  GAME_COMPONENT(View)

  // The name given on the command line: "<place>.<part>", e.g. "station.lab".
  std::string viewName;
  // The point the camera looks at (world).
  platform::Vec3 lookAt;
  bool placePlayer = false;
  platform::Vec3 playerAt;
  int model = -1;

  // The camera's depth while a view is on: above every camera of the game.
  static constexpr float kDepth = 1000.0f;

  // Aims the camera and lifts it above the game's cameras.
  void OnEnable() override;
  // Keeps the player at her spot after the level's own moves of the frame.
  void LateUpdate() override;
  // Logs a view without a name or a camera.
  void Awake() override;

 private:
  bool dressed_ = false;
  void Dress();
};

// The views of `world` (on or off), in creation order.
std::vector<View*> ViewsOf(platform::World& world);
// The view named `name`, or null.
View* FindView(platform::World& world, const std::string& name);
// "house.outside, house.kitchen, ...": the names of `world`'s views, for a message.
std::string ViewNames(platform::World& world);

}  // namespace game
