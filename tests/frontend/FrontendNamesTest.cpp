// The names the front end's scene data binds to: fields in declaration order and every
// operation that its buttons name, with the kind of argument each takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CLManager.h"
#include "frontend/LoadingBeforeMenu.h"
#include "frontend/LoadingScript.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuManager.h"
#include "frontend/MusicOn.h"
#include "platform/scene/TypeRegistry.h"

namespace game {
namespace {

TEST(FrontendNames, FieldsInDeclarationOrder) {
  using Names = std::vector<std::string>;
  // Comparing whole vectors checks order and count as well as spelling, so a field added, moved or
  // renamed fails here. `ButonClick` is spelled as the type registers it; respelling it on one
  // side alone breaks the match.
  EXPECT_EQ(MainMenu::StaticType().FieldNames(),
            (Names{"MainCanvas", "ExitCanvas", "LoadingAfterMenu", "ButonClick", "NotAvailablePopup", "playButton",
                   "ResetCanvas"}));
  EXPECT_EQ(CLManager::StaticType().FieldNames(),
            (Names{"levelID", "levelIcons", "lockImage", "levelCanvas", "clicksound"}));
  EXPECT_EQ(MenuManager::StaticType().FieldNames(), (Names{"MainCanvas", "LoadingCanvas"}));
  EXPECT_EQ(LoadingScript::StaticType().FieldNames(), (Names{"loadingObj", "sceneToLoad", "progressBar"}));
  // These two types register no fields, so scene data has nothing to set on them.
  EXPECT_TRUE(LoadingBeforeMenu::StaticType().fields.empty());
  EXPECT_TRUE(MusicOn::StaticType().fields.empty());
}

TEST(FrontendNames, OperationsAsSpelledWithTheirArguments) {
  for (const char* op : {"ShowExitCanvas", "NOExit", "YesExit", "PlayLevel", "Reset", "RateUS", "MoreGames",
                         "Notavailablepopup", "ButtonClickSound", "AskReset", "NOReset", "YesReset"}) {
    const platform::OperationInfo* info = MainMenu::StaticType().FindOp(op);
    // The assertion ends the test before a null `info` is read, and names the operation that was
    // not found.
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, platform::ArgKind::None) << op;
  }
  const platform::OperationInfo* select = CLManager::StaticType().FindOp("LevelSelect");
  ASSERT_NE(select, nullptr);
  // The argument is the number of the level chosen, so a button must supply an int here, while the
  // other operations in this test take nothing.
  EXPECT_EQ(select->arg, platform::ArgKind::Int);
  const platform::OperationInfo* click = CLManager::StaticType().FindOp("ButtonClick");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->arg, platform::ArgKind::None);
}

}  // namespace
}  // namespace game
