// What a run's scene dump adds about the screen: its size, every shown UI element as drawn
// (UiSnapshot.h) and the ads over it, laid out on the run's virtual screen (--width x
// --height), so a layout can be checked from any run.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace app {

// {"screen": {"width", "height"}, "ui": [...], "banners": [...], "fullScreenAd": bool}.
// Rectangles are [x, y, width, height] in pixels from the screen's top-left corner.
nlohmann::ordered_json ScreenJson(const platform::World& world, platform::Vec2 screen);

}  // namespace app
