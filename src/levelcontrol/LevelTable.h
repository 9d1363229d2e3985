// The fixed catalogue of the 35 story levels: everything the game decides by level ID, in
// one row per level. The gameplay scene's start-up applies the first columns (mission
// text, car start slot, player model, on-screen button set, environment piece, camera
// tuning); the mission components read the others (the faded action's model switch, the
// dialogue stop's button set, the fight's late enemy), as do the success screen and the
// level selector. A component never compares the level ID with a number: it reads its
// column here.
#pragma once

#include <array>
#include <string_view>

namespace game {

// Level IDs run from 0 to kLevelCount - 1.
inline constexpr int kLevelCount = 35;
inline constexpr int kLastLevel = kLevelCount - 1;
// A car slot of a level that does not touch the car.
inline constexpr int kNoCarSlot = -1;
// An environment piece of a level that switches none on.
inline constexpr int kNoEnvPiece = -1;
// A faded action that leaves the driven player model as it is.
inline constexpr int kNoModelSwitch = -1;
// A fight without an enemy that joins late.
inline constexpr int kNoLateEnemy = -1;
// The follow-camera tuning of the levels that walk with the shopping bags or the decoration.
inline constexpr float kTunedTargetHeight = 2.2f;
inline constexpr float kTunedDistance = 6.0f;

struct LevelInfo {
  std::string_view missionText;
  int carSlot = kNoCarSlot;     // CarStartPosition entry, or kNoCarSlot
  int model = 1;                // PlayerModels entry
  int buttonSet = 0;            // CfppButtons entry of the hub's control operations
  int envPiece = kNoEnvPiece;   // OffEnvObjects entry switched on at the start
  bool tunesFollowCamera = false;
  bool isFinal = false;         // success shows the final panel and goes to the selector
  // The PlayerModels entry a faded action (DirectionCheckpoint) makes the driven model, or
  // kNoModelSwitch.
  int fadedActionModel = kNoModelSwitch;
  // The CfppButtons entry a dialogue stop (PickCheckPoint) hides and shows; its own rule,
  // not always the hub's buttonSet.
  int dialogueButtonSet = 0;
  // The entry of the level's enemy list (QuestGame) that is switched on when one enemy is
  // left, or kNoLateEnemy.
  int lateEnemy = kNoLateEnemy;
  // The level selector puts its current-level marker on this level's button.
  bool selectorMarker = false;
};

// True for 0 to 34.
constexpr bool IsLevelId(int id) { return id >= 0 && id < kLevelCount; }

// The nearest level ID: IDs above the table give the last level, below it level 0.
constexpr int ClampToLevel(int id) { return id < 0 ? 0 : (id > kLastLevel ? kLastLevel : id); }

// The row of level `id`; for an ID outside the table, a row with no text, no car, model 1,
// button sets 0, no environment piece, model switch, late enemy or selector marker.
const LevelInfo& LevelAt(int id);
// The whole table, indexed by level ID.
const std::array<LevelInfo, kLevelCount>& LevelTable();

// Per-column lookups that also answer for IDs outside the table: no car, model 1,
// button set 0.
int CarSlotFor(int id);
int ModelFor(int id);
int ButtonSetFor(int id);

}  // namespace game
