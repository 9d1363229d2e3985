// The fixed catalogue of the 35 story levels: what the gameplay scene's start-up applies
// for each level ID (mission text, car start slot, player model, on-screen button set and
// the few extra settings of some levels).
#pragma once

#include <array>
#include <string_view>

namespace game {

// Level IDs run from 0 to kLevelCount - 1.
inline constexpr int kLevelCount = 35;
inline constexpr int kLastLevel = kLevelCount - 1;
// A car slot of a level that does not touch the car.
inline constexpr int kNoCarSlot = -1;
// The environment piece that level 4 switches on, and the follow-camera tuning of the
// levels that walk with the shopping bags or the decoration.
inline constexpr int kLevel4EnvPiece = 5;
inline constexpr float kTunedTargetHeight = 2.2f;
inline constexpr float kTunedDistance = 6.0f;

struct LevelInfo {
  std::string_view missionText;
  int carSlot = kNoCarSlot;     // CarStartPosition entry, or kNoCarSlot
  int model = 1;                // PlayerModels entry
  int buttonSet = 0;            // CfppButtons entry
  bool showsEnvPiece = false;   // activates OffEnvObjects[kLevel4EnvPiece]
  bool tunesFollowCamera = false;
  bool isFinal = false;         // success shows the final panel and goes to the selector
};

// True for 0 to 34.
constexpr bool IsLevelId(int id) { return id >= 0 && id < kLevelCount; }

// The nearest level ID: IDs above the table give the last level, below it level 0.
constexpr int ClampToLevel(int id) { return id < 0 ? 0 : (id > kLastLevel ? kLastLevel : id); }

// The row of level `id`; for an ID outside the table, a row with no text, no car,
// model 1 and button set 0.
const LevelInfo& LevelAt(int id);
// The whole table, indexed by level ID.
const std::array<LevelInfo, kLevelCount>& LevelTable();

// Per-column lookups that also answer for IDs outside the table: no car, model 1,
// button set 0.
int CarSlotFor(int id);
int ModelFor(int id);
int ButtonSetFor(int id);

}  // namespace game
