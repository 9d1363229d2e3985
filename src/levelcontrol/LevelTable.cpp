#include "levelcontrol/LevelTable.h"

namespace game {

namespace {

constexpr int N = kNoCarSlot;

// A row: the mission text and the start-up's car slot, model and button set. The dialogue
// stops use the hub's button set unless the row says otherwise, and every row starts with
// the selector's marker.
constexpr LevelInfo Row(std::string_view text, int carSlot, int model, int buttons) {
  LevelInfo info;
  info.missionText = text;
  info.carSlot = carSlot;
  info.model = model;
  info.buttonSet = buttons;
  info.dialogueButtonSet = buttons;
  info.selectorMarker = true;
  return info;
}

// The further facts of a row, written after it: Row(...) | EnvPiece{5} | LateEnemy{2}.
struct EnvPiece {
  int entry;
};
struct TunedCamera {};
struct Final {};
struct FadedActionModel {
  int model;
};
struct DialogueButtons {
  int set;
};
struct LateEnemy {
  int entry;
};
struct NoSelectorMarker {};

constexpr LevelInfo operator|(LevelInfo info, EnvPiece m) {
  info.envPiece = m.entry;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, TunedCamera) {
  info.tunesFollowCamera = true;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, Final) {
  info.isFinal = true;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, FadedActionModel m) {
  info.fadedActionModel = m.model;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, DialogueButtons m) {
  info.dialogueButtonSet = m.set;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, LateEnemy m) {
  info.lateEnemy = m.entry;
  return info;
}
constexpr LevelInfo operator|(LevelInfo info, NoSelectorMarker) {
  info.selectorMarker = false;
  return info;
}

// Mission texts are the game's own strings, typing slips included.
//
// FadedActionModel: where the faded action is the player changing clothes, the driven
// model switches at once (the visible models are swapped behind the blackout by the
// checkpoint's props). DialogueButtons: in levels 20 and 29 the dialogue stops keep set 0
// although the hub uses set 1. LateEnemy: level 4's third thug joins when one is left.
// NoSelectorMarker: the selector's screen shows its marker only up to level 24.
constexpr std::array<LevelInfo, kLevelCount> kLevels = {{
    Row("Good Morning! Wake up your family.", N, 0, 0),
    Row("Go to washroom and get yourself fresh.", N, 0, 0),
    Row("Make breakfast for your family and serve them.", N, 0, 0),
    Row("Get ready for office and help kids to get ready for school.", N, 0, 0) | FadedActionModel{1},
    Row("Drop your kids to school and reach at office.", 2, 1, 0) | EnvPiece{5} | LateEnemy{2},
    Row("A robber is causing trouble.Go and arrest him.", 0, 1, 1),
    Row("You did a great job. Go and talk to your chief.", N, 1, 0),
    Row("Self Defence class is really important for civilians.", N, 1, 0),
    Row("Get into your car and chase the thieves.", 0, 1, 0),
    Row("Go back to home and pick your kids from school.", 0, 1, 0),
    Row("Change your uniform,Make lunch for family and serve them.", N, 1, 0) | FadedActionModel{0},
    Row("Your house need some cleaning. Clean your house.", N, 0, 0) | FadedActionModel{1},
    Row("Help your kids in their homework.", N, 0, 0),
    Row("Drop your family at shopping mall and reach at police station.", 2, 1, 0),
    Row("Arrest the criminal before he gets away.", N, 1, 1),
    Row("Take the criminal back to jail. Talk with criminal and ask about his gang members.", 1, 1, 0),
    Row("Reach at crime scene and investigate there.", N, 1, 0),
    Row("Test the finger prints that find at crime scene.", 0, 1, 0),
    Row("Pick your family from shopping mall and reach at park.", 0, 1, 0) | FadedActionModel{0},
    Row("Help kids at swing, and have a friendly race with your husband.", N, 1, 1),
    Row("Play with your family and catch them all.", N, 1, 1) | DialogueButtons{0},
    Row("Your son is hurt. Take first aid kit from the car and help him.", 4, 1, 0),
    Row("Drop your family at home and get back to office.", 4, 1, 0),
    Row("Meet your cheif. He got a surprise for you.", N, 1, 0),
    Row("Drive your kids to shopping mall.Buy grocery for party.", 2, 2, 0) | TunedCamera{},
    Row("Withdraw money from atm and pay shopping bill.", N, 2, 0) | TunedCamera{} | NoSelectorMarker{},
    Row("Help your kids to decorate your house.", N, 2, 0) | TunedCamera{} | NoSelectorMarker{},
    Row("Your family is waiting for you. Get into the house.", N, 1, 0) | FadedActionModel{0} | NoSelectorMarker{},
    Row("Reach the police station and investigate about the incident.", 2, 1, 0) | NoSelectorMarker{},
    Row("Find prisoner location and take him into custody.", N, 1, 1) | DialogueButtons{0} | NoSelectorMarker{},
    Row("Punish other prisoners by giving them cleaning task.", N, 1, 0) | NoSelectorMarker{},
    Row("Do your punishment. Finish the christmas decoration.", N, 3, 0) | TunedCamera{} | NoSelectorMarker{},
    Row("Give gifts to prisoners and cheif. Get back to home.", 0, 1, 0) | NoSelectorMarker{},
    Row("Get into house and talk with your family.", 2, 1, 0) | FadedActionModel{0} | NoSelectorMarker{},
    Row("Give present to your kids. Serve lunch to family.", N, 0, 0) | Final{} | NoSelectorMarker{},
}};

}  // namespace

const std::array<LevelInfo, kLevelCount>& LevelTable() { return kLevels; }

const LevelInfo& LevelAt(int id) {
  // Outside the table: the row the column lookups describe (no car, model 1, set 0).
  static constexpr LevelInfo kOutside{};
  return IsLevelId(id) ? kLevels[static_cast<size_t>(id)] : kOutside;
}

int CarSlotFor(int id) { return IsLevelId(id) ? LevelAt(id).carSlot : kNoCarSlot; }
int ModelFor(int id) { return IsLevelId(id) ? LevelAt(id).model : 1; }
int ButtonSetFor(int id) { return IsLevelId(id) ? LevelAt(id).buttonSet : 0; }

}  // namespace game
