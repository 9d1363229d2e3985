// What an object looks like: a mesh component the desktop front end draws. Nothing here
// draws; headless runs and tests only carry the state.
//
// Shapes are simple solids centred on `center` (in the object's local frame, scaled by the
// object's scale): "box" (size = the three edge lengths), "cylinder" and "capsule" (size.x
// = diameter, size.y = height, along the local Y), "sphere" (size.x = diameter), "plane"
// (size.x by size.z, facing up, at the centre's height). Two composite shapes are drawn from
// primitives: "figure", a person standing on the object's origin, size.y tall, posed from
// the Animator or LegacyAnimation on the same object (walking, running, jumping, talking,
// acting, lying down) and dressed by its look (outfit, hair, face; MeshLook.h); and "car",
// a car size.x wide, size.y high, size.z long, of its car style.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Ref.h"
#include "platform/media/Audio.h"
#include "platform/media/MeshLook.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Figure, Car };

class MeshRenderer final : public Component {
  GAME_COMPONENT(MeshRenderer)

  // "box", "cylinder", "sphere", "capsule", "plane", "figure" or "car".
  std::string shape = "box";
  Vec3 size = Vec3::One();
  Vec3 center;
  // The main colour (a figure's top, a car's body).
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  // A figure's trousers and shoes, a car's roof and stripe.
  Color secondaryColor{0.2f, 0.22f, 0.3f, 1.0f};
  // A figure's face and hands.
  Color skinColor{0.86f, 0.68f, 0.55f, 1.0f};
  // A figure's third colour, the mark of its outfit (a cap's badge, a tie, an apron, a
  // prisoner's stripes, a robber's mask, a dress's shoes); a car's stripe and trim.
  Color accentColor{0.95f, 0.78f, 0.2f, 1.0f};
  // A figure's hair, moustache and beard.
  Color hairColor{0.2f, 0.13f, 0.08f, 1.0f};
  // What a figure wears and how its hair and face are done.
  Outfit outfit = Outfit::Casual;
  HairStyle hairStyle = HairStyle::Short;
  FacialHair facialHair = FacialHair::None;
  bool glasses = false;
  // Which car a "car" is.
  CarStyle carStyle = CarStyle::Family;
  // A police car's siren: the light bar on its roof flashes while this source plays.
  Ref<AudioSource> siren;
  // Take the size and centre from the BoxCollider on the same object (walls and props whose
  // node sets the collider's size).
  bool fitCollider = false;
  // Drawn without light and shadow, as if glowing.
  bool unlit = false;
  // A name from the material library (content/assets/materials.toml): the surface is drawn
  // in the material's colours and pattern instead of `color`, repeating by world size (a
  // brick is brick-sized on a long wall and a short one). On a figure it covers the
  // clothes of `color` (the top), on a car the body. "" keeps the plain colour.
  Material material;

  // True while the siren source plays (the light bar flashes).
  bool SirenSounding() const;

  // The shape as a value; an unknown name reads as a box.
  MeshShape ParsedShape() const;
  static bool ParseShape(std::string_view name, MeshShape& out);
  // The size and centre drawn, after fitCollider.
  Vec3 DrawnSize() const;
  Vec3 DrawnCenter() const;

  // Logs an unknown shape name.
  void Awake() override;
};

}  // namespace platform
