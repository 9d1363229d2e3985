// Scenes from content files.
//
// A scene is a TOML file content/scenes/<Name>.toml. It may include other files
// (`include = ["../levels/level06.toml"]`, relative to the including file, never leaving
// the content folder), and every file may hold templates and nodes:
//
//   [[template]]                  # a repeated object; children are "<template id>.<name>"
//   id = "checkpoint"
//   [template.DirectionCheckpoint]
//   Justtrigger = false
//
//   [[node]]
//   id = "L6.chief_door"          # unique within the load
//   parent = "L6"                 # optional; nodes come in order, children in that order
//   template = "checkpoint"       # optional; the node's own values override the template's
//   name = "ChiefDoor"            # optional; defaults to the last part of the id
//   tag = "Player"                # optional
//   active = false                # own active flag (default true)
//   survive = true                # kept across scene loads (roots only)
//   position = [120.0, 0.0, 40.0] # relative to the parent
//   rotation = [0.0, 90.0, 0.0]   # Euler degrees (or a quaternion x, y, z, w)
//   scale = [1.0, 1.0, 1.0]
//   [node.DirectionCheckpoint]    # a component and its fields ([[node.Kind]] for several)
//   GM = "@hub"                   # a reference: "@id" or "@id#Kind"
//   enabled = true                # the component's enabled flag
//
// A reference to a template id (rather than a node id) names a spawnable original: the
// template is built once, inactive, under the scene's "__prefabs" object.
//
// Loading is all or nothing. Files are read and checked first, the objects are built
// detached from the world and every reference is resolved; only when no error was found
// does the new scene replace the running one. Every error carries file:line:column, and all
// errors of one load are reported together. A load proceeds in steps (one file per step,
// then the build), so a background load spreads over frames and reports its progress.
// What one load may hold is bounded (ContentLimits: file sizes, string and list lengths,
// nesting, objects, template expansion, hierarchy depth); a number that is not finite is
// refused where it is read, and a scene that makes no object is an error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Data.h"
#include "platform/scene/GameObject.h"

namespace platform {

class World;
class ReadContext;

// How much one load may hold. The defaults stand far above what the game's own content
// needs (docs/architecture.md lists both); a load that crosses one stops growing there and
// fails with a content error at the place that crossed it, so no file, however written,
// can make the game run out of memory or stack.
struct ContentLimits {
  size_t fileBytes = size_t{1} << 20;  // one scene, include or asset file
  size_t loadBytes = size_t{8} << 20;  // every file of one load together
  size_t files = 1000;                 // files of one load: the scene and all it includes
  size_t stringBytes = 8192;           // one string
  size_t listItems = 10000;            // one list, such as the [[node]] entries of a file
  int nesting = 64;                    // lists and tables inside one another; parts of one key
  size_t objects = 50000;              // objects one load makes, template copies included
  size_t templateObjects = 25000;      // of those, the ones templates add (children, originals)
  int templateNesting = 64;            // templates expanded inside one another
  int depth = 256;                     // parents above an object (a root has none)
  size_t errors = 500;                 // errors one load reports; the rest are counted
};

// Objects built for a scene, not yet part of any world.
struct StagedScene {
  std::string name;
  std::vector<std::unique_ptr<GameObject>> objects;  // parents before children
};

class SceneStager {
 public:
  virtual ~SceneStager() = default;
  // Does one slice of work; true when finished (successfully or not).
  virtual bool Step() = 0;
  virtual float Progress() const = 0;
  virtual bool Failed() const = 0;
  virtual const std::vector<ContentError>& Errors() const = 0;
  virtual StagedScene TakeResult() = 0;
};

class SceneLibrary {
 public:
  // Scenes under `contentDir`/scenes; assets (sound clips, sprites and the material
  // library) from `contentDir`/assets.toml and every file of `contentDir`/assets/.
  SceneLibrary(World& world, std::string contentDir);
  const std::string& contentDir() const { return contentDir_; }
  const AssetCatalog& assets() const { return assets_; }
  // Names of every scene file, sorted.
  std::vector<std::string> SceneNames() const;
  // Starts loading scene `name`; step the stager until it finishes.
  std::unique_ptr<SceneStager> Begin(const std::string& name);
  // Loads a scene in one go and returns its errors (none: `out` holds the objects).
  std::vector<ContentError> LoadNow(const std::string& name, StagedScene& out);
  // Loads a scene from a text (tests, tools); includes resolve against the content folder.
  std::unique_ptr<SceneStager> BeginFromText(const std::string& name, std::string text,
                                             std::string virtualPath);
  // The limits of every load begun from now on (the asset list is read with the defaults).
  void SetLimits(const ContentLimits& limits) { limits_ = limits; }
  const ContentLimits& limits() const { return limits_; }
  // The errors of the asset list. They go with the first load begun, in full; every later
  // load fails on them too, with one line that points back, so each is reported once a run.
  const std::vector<ContentError>& assetErrors() const { return assetErrors_; }

 private:
  void ReadAssetFile(const std::filesystem::path& path);
  void ReadMaterial(const std::string& name, const DataValue& entry, ReadContext& ctx);
  // What a new load starts with: the asset list's errors, or the line pointing back to them.
  std::vector<ContentError> InheritedErrors();
  World& world_;
  std::string contentDir_;
  AssetCatalog assets_;
  std::vector<ContentError> assetErrors_;
  bool assetErrorsReported_ = false;
  ContentLimits limits_;
};

// Reads one TOML text into a data tree; false with errors (with their places) on bad syntax
// or past a limit (file size, parts of a key, string and list length, nesting): the tree is
// then not to be used. A number that is not finite is an error too, read as 0, and the rest
// of the tree is read.
bool ParseToml(const std::string& text, const std::string& file, DataValue& out,
               std::vector<ContentError>& errors, const ContentLimits& limits = {});

}  // namespace platform
