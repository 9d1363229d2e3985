// The outline of a rectangle with rounded corners, for the UI's panels and buttons: a fan
// of few triangles from the middle, so a screen of rounded buttons costs about what the
// square ones did. No GL here: the shape is plain geometry, the UI renderer draws it.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Ui.h"

namespace desktop {

// `radius` clamped to [0, half the shorter side of `r`].
float ClampedCornerRadius(platform::Rect r, float radius);

// The rounding of a UI element's corners: a share of its shorter side, so a small button and
// a large box look alike.
float UiCornerRadius(platform::Rect r);

// Segments of a quarter circle of `radius` pixels: enough that it reads as round, and few.
int CornerSteps(float radius);

// The outline of `r` with corners rounded to `radius` (clamped as above), anticlockwise from
// the lower end of the bottom-right corner, each corner in `steps` segments. A zero radius
// gives the rectangle's four corners; so does an empty rectangle.
std::vector<platform::Vec2> RoundedOutline(platform::Rect r, float radius, int steps);

}  // namespace desktop
