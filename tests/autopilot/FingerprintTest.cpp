// The fingerprint panels as the autopilot plays them in the gameplay scene: it presses what
// a panel that speaks of a fingerprint shows (the picture before a caption), one panel after
// the other, and leaves a picture-only button on any other panel alone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "AutopilotTestScene.h"
#include "platform/ui/OnScreenControl.h"

namespace {

using autopilot::Autopilot;
using autopilot::Settings;
using autopilot_testing::PilotScene;
using platform::GameObject;
using testing_support::CaseName;

struct PanelCase {
  const char* name;
  std::function<void(PilotScene&)> build;
  double seconds;
  std::map<std::string, int> clicks;  // by caption; "" for the picture
};

// The printing panel's scanner (a picture) opens the result panel, whose close closes it;
// with `roles`, the two carry the roles the keys and the pad press them by.
void Panels(PilotScene& s, bool roles) {
  GameObject& printing = s.Panel("printing");
  s.Label(printing, "Fingerprint test");
  GameObject& result = s.Panel("result");
  result.SetActive(false);
  s.Label(result, "Fingerprint match found");
  platform::Button& scanner = s.AddButton(printing, "", {150, 0}, [&printing, &result] {
    printing.SetActive(false);
    result.SetActive(true);
  });
  platform::Button& close = s.AddButton(result, "Close the file", {0, -150}, [&result] { result.SetActive(false); });
  if (!roles) return;
  scanner.gameObject().AddComponent<platform::OnScreenControl>()->role = platform::ControlRole::Action;
  close.gameObject().AddComponent<platform::OnScreenControl>()->role = platform::ControlRole::Confirm;
}
void BothPanels(PilotScene& s) { Panels(s, false); }
void PanelsWithRoles(PilotScene& s) { Panels(s, true); }

// A panel showing a picture and a captioned button: the picture is what it asks for.
void PictureBesideACaption(PilotScene& s) {
  GameObject& panel = s.Panel("printing");
  s.Label(panel, "FINGERPRINT TEST");
  s.AddButton(panel, "", {150, 0});
  s.AddButton(panel, "Later", {-150, -150});
}

// A picture-only button on a panel that is no fingerprint panel.
void OtherPanelsPicture(PilotScene& s) {
  GameObject& panel = s.Panel("gallery");
  s.Label(panel, "Family photos");
  s.AddButton(panel, "", {150, 0});
}

// The scanner covered by the fade: nothing to press until the cover goes.
void CoveredScanner(PilotScene& s) {
  GameObject& printing = s.Panel("printing");
  s.Label(printing, "Fingerprint test");
  s.AddButton(printing, "", {150, 0}, [&printing] { printing.SetActive(false); });
  s.Panel("fade", {0, 0}, {1280, 720});
}

const PanelCase kCases[] = {
    {"ThePictureThenTheClose", BothPanels, 3, {{"", 1}, {"Close the file", 1}}},
    {"ThePanelsControlsWithTheirKeysRoles", PanelsWithRoles, 3, {{"", 1}, {"Close the file", 1}}},
    {"ThePictureBeforeTheCaption", PictureBesideACaption, 0.8, {{"", 1}}},
    {"OtherPicturesLeftAlone", OtherPanelsPicture, 3, {}},
    {"NothingUnderTheCover", CoveredScanner, 3, {}},
};

class AutopilotFingerprintTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(AutopilotFingerprintTest, PressesWhatThePanelShows) {
  const PanelCase& c = GetParam();
  PilotScene scene("MainScene");
  c.build(scene);
  Autopilot pilot(Settings{});
  scene.Run(pilot, c.seconds);
  EXPECT_EQ(scene.clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Panels, AutopilotFingerprintTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
