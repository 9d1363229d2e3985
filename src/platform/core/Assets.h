// Named assets that scene data refers to: sound clips, sprites (pictures), materials and
// animation clips. The content's asset list (content/assets.toml and content/assets/*.toml)
// names every sound clip, sprite and material, so a misspelt name is a load error rather
// than a silent gap. Animation clips are
// names of states in a model's Animator, which the asset list does not know: any name is
// accepted, and Animator::Play reports one it does not hold.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AudioClip {
  std::string name;  // "" means no clip
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

struct Sprite {
  std::string name;  // "" means no sprite
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// An animation clip, used for its name: the Animator state of the same name is played.
struct AnimationClip {
  std::string name;  // "" means no clip
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const AnimationClip&, const AnimationClip&) = default;
};

// The name of a scene, content/scenes/<name>.toml, in a field that loads one: the loader
// refuses a name no scene file has, so the content check finds it before a run trips on it.
struct SceneName {
  std::string name;  // "" means no scene
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const SceneName&, const SceneName&) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// A surface look a MeshRenderer names: one entry of the material library.
struct Material {
  std::string name;  // "" means no material: the mesh's plain colour
  explicit operator bool() const { return !name.empty(); }
  friend bool operator==(const Material&, const Material&) = default;
};

// The patterns the front end draws into a material's texture when it starts (no image
// files). Each repeats seamlessly every `tile` metres of surface.
enum class MaterialPattern {
  Plain,     // the colour alone, a faint grain
  Brick,     // courses of bricks in running bond, mortar lines in lineColor
  Planks,    // wood planks along u with grain and staggered butt joints
  Tiles,     // square floor tiles with grout lines
  Carpet,    // fine speckled pile with a faint weave
  Asphalt,   // speckled dark tarmac with a dashed lane line along u at v = 0.5
  Kerb,      // kerb stones along u with joints
  Grass,     // blades and patches of two greens
  Concrete,  // mottled grey with faint slab joints
  Glass,     // a pane with a frame in lineColor and a highlight streak
  Metal,     // brushed streaks along u
  Fabric,    // a woven cross-hatch
  Plaster,   // smooth render with a soft mottle
  Roof,      // overlapping roof tiles in rows
};

// The pattern of a name ("brick", "planks"...); false for an unknown one.
bool ParseMaterialPattern(std::string_view name, MaterialPattern& out);
// Every pattern name, for messages: "plain, brick, planks, ...".
std::string MaterialPatternNames();

struct MaterialInfo {
  MaterialPattern pattern = MaterialPattern::Plain;
  Color color{0.8f, 0.8f, 0.8f, 1.0f};      // the surface (brick, plank, tile, tarmac...)
  Color lineColor{0.9f, 0.9f, 0.9f, 1.0f};  // mortar, grout, joints, lane line, frame
  float tile = 1.0f;                        // metres of surface one repeat covers
};

struct ClipInfo {
  std::string file;     // relative to the content folder; may be "" (a generated sound)
  float length = 0.5f;  // seconds
};

// The pictures the game draws itself (the desktop paints each from shapes and text). A sprite
// that names one is drawn as that picture; its colour stays the colour of the picture's
// background, where the picture has one, and is what a text over it is read against.
enum class PictureKind {
  None,
  Coin,          // a gold coin with a star
  Padlock,       // a padlock over the top of a tile of the sprite's colour, the bottom third left for a label
  TownTitle,     // the game's name over an evening view of the town
  PosterBadge,   // promotion: the police badge
  PosterHome,    // promotion: the family's house at dusk
  PosterPatrol,  // promotion: the patrol car at night
  TownBackdrop,  // the view of the town under a veil of the sprite's colour, for the menus
  LevelTile,     // a level button: a tile of the sprite's colour, a house and a tree in its top corners
  // Icons beside a button's caption, in the sprite's colour with a shadow below:
  Home,    // a house
  Replay,  // a round arrow going back to its start
  Next,    // an arrow to the right
  Play,    // a triangle pointing right
  Sound,   // a loudspeaker sending out waves
  Pause,   // a whole button: a tile of the sprite's colour with two upright bars
  // The investigation's pictures:
  PrintCard,      // a lifted fingerprint on a card of the sprite's colour, its label strip on top
  PrintScanner,   // a whole button: the fingerprint scanner, its glowing pad with a print
  PrintMatch,     // two prints on a screen of the sprite's colour, their matched points joined
  EvidenceBoard,  // the case's evidence pinned on a cork board, round it the sprite's colour
  SurpriseParty,  // the award: a medal under a banner in a shower of confetti
  Key,            // a whole button: a keypad's key, its face of the sprite's colour raised over a darker rim
  // The catch game's button:
  Handcuffs,  // a whole button: a tile of the sprite's colour, a pair of handcuffs over its
              // top, the bottom third left for a label
};

// The picture of a content name ("coin", "padlock", ...); nothing for an unknown name.
std::optional<PictureKind> PictureByName(std::string_view name);
// Every picture's content name, in the order of PictureKind, None left out.
const std::vector<std::string_view>& PictureNames();

struct SpriteInfo {
  std::string file;  // relative to the content folder; may be "" (drawn as a flat colour)
  Color color;
  PictureKind picture = PictureKind::None;
};

class AssetCatalog {
 public:
  std::map<std::string, ClipInfo> clips;
  std::map<std::string, SpriteInfo> sprites;
  std::map<std::string, MaterialInfo> materials;

  bool HasClip(const std::string& name) const { return clips.count(name) != 0; }
  bool HasSprite(const std::string& name) const { return sprites.count(name) != 0; }
  bool HasMaterial(const std::string& name) const { return materials.count(name) != 0; }
  // The library entry of a material, null for an unknown name or none.
  const MaterialInfo* FindMaterial(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : &it->second;
  }
  // Length of a clip in seconds, 0 for an unknown one.
  float ClipLength(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? 0.0f : it->second.length;
  }
};

}  // namespace platform
