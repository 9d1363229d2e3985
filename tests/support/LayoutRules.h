// The rules a screen's layout keeps, checked over what is drawn (UiSnapshot.h's elements and
// the ad banners over them) on one screen size:
// - no two shown buttons overlap, a button lies inside the panel that holds it, and what is
//   drawn as part of a button (its icon, a marker on it) lies inside the button;
// - nothing drawn above a shown button covers it (a visible or pointer-catching element
//   that is not part of the button, a text's lines, an ad banner); an element below the
//   button in the hierarchy is part of it;
// - every text's lines fit inside its rectangle, and no banner or opaque element drawn
//   later lies over them;
// - every text has a contrast of at least 4.5:1 against what is drawn behind it (WCAG's
//   relative luminance; the layers behind it alpha-blended in draw order; where the 3D view
//   shows through, it holds against any colour of the view).
// A dim backdrop over the whole screen (an element covering it that catches the pointer or
// is nearly opaque) puts what lies behind it out of play: the rules look at what is drawn
// from the last one on. Buttons are the elements with a Button, Slider or InputField and the
// on-screen controls a finger presses (the look pad, under everything by design, is not
// one). Texts of buttons that take no clicks now are greyed out on purpose and are exempt
// from the contrast rule, as WCAG exempts inactive controls.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiSnapshot.h"

namespace testing_support {

struct DrawnScreen {
  platform::Vec2 size;
  std::vector<platform::ShownElement> elements;  // in draw order
  std::vector<platform::Rect> banners;           // drawn over every element
};

// The screen of `world` as the window draws it on `size`, with the visible banners.
DrawnScreen DrawScreen(const platform::World& world, platform::Vec2 size);

inline constexpr double kMinimumContrast = 4.5;

// WCAG 2 relative luminance of an sRGB colour (alpha ignored), and the contrast ratio of two.
double RelativeLuminance(platform::Color c);
double ContrastRatio(platform::Color a, platform::Color b);

// The first element the rules look at: the last dim backdrop, or the first element.
size_t FirstInPlay(const DrawnScreen& screen);
// Whether a button or a text is drawn from FirstInPlay on (false: a cover hides it all).
bool AnythingInPlay(const DrawnScreen& screen);

// Every broken rule, one line each, naming the elements by content id (or name).
std::vector<std::string> LayoutFaults(const DrawnScreen& screen);

}  // namespace testing_support
