// Every conversation of the shipped gameplay scene says who is speaking: each line of each
// dialogue stop is named (by the line or by the stop), and each stop writes the names into
// the dialogue panel's name line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "missions/PickCheckPoint.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace game {
namespace {

TEST(DialogueSpeakers, EveryLineOfEveryShippedStopNamesItsSpeaker) {
  testing_support::TestWorld w;
  auto library = std::make_shared<platform::SceneLibrary>(*w, GAME_SOURCE_CONTENT_DIR);
  platform::StagedScene staged;
  const auto errors = library->LoadNow("MainScene", staged);
  for (const auto& error : errors) ADD_FAILURE() << error.Text();
  ASSERT_TRUE(errors.empty());
  w->ReplaceScene(std::move(staged));
  const auto stops = w->FindObjectsOfType<PickCheckPoint>(true);
  ASSERT_FALSE(stops.empty());
  for (const PickCheckPoint* stop : stops) {
    const std::string where = stop->gameObject().name();
    ASSERT_TRUE(stop->DialogueSpeaker) << where;
    EXPECT_NE(stop->DialogueSpeaker->GetComponent<platform::Text>(), nullptr) << where;
    EXPECT_EQ(stop->DialogueSpeaker->parent(), &stop->DialoguePanel->gameObject()) << where << ": on the panel";
    for (size_t k = 0; k < stop->dialogue.size(); ++k) {
      const auto& line = stop->dialogue[k];
      EXPECT_FALSE(line.Speaker.empty() && stop->Speaker.empty()) << where << " line " << k << " names nobody";
    }
  }
}

}  // namespace
}  // namespace game
