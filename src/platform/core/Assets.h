// Named assets that scene data refers to: sound clips, sprites (pictures) and animation
// clips. The content's asset list (content/assets.toml) names every sound clip and
// sprite, so a misspelt name is a load error rather than a silent gap. Animation clips are
// names of states in a model's Animator, which the asset list does not know: any name is
// accepted, and Animator::Play reports one it does not hold.
#pragma once

#include <map>
#include <string>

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

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

struct ClipInfo {
  std::string file;     // relative to the content folder; may be "" (a generated sound)
  float length = 0.5f;  // seconds
};

struct SpriteInfo {
  std::string file;  // relative to the content folder; may be "" (drawn as a flat colour)
  Color color;
};

class AssetCatalog {
 public:
  std::map<std::string, ClipInfo> clips;
  std::map<std::string, SpriteInfo> sprites;

  bool HasClip(const std::string& name) const { return clips.count(name) != 0; }
  bool HasSprite(const std::string& name) const { return sprites.count(name) != 0; }
  // Length of a clip in seconds, 0 for an unknown one.
  float ClipLength(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? 0.0f : it->second.length;
  }
};

}  // namespace platform
