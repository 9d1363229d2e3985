// What the UI puts on screen in one frame, element by element, as the window draws it: the
// shown elements of the frame's one list (UiFrame) with their rectangles, the colour their
// image is drawn in, whether they take the pointer and clicks, and for texts the text, its
// colour and, when a font's metrics are installed (TextLayout.h), the extent of its lines.
// The scene dump writes it (--dump-at), and the layout checks read it: both see exactly what
// the window draws, laid out on any screen size.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/OnScreenControl.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFrame.h"

namespace platform {

struct ShownElement {
  const GameObject* object = nullptr;
  std::string id;    // the content id ("" for an object made by code)
  std::string name;
  // The nearest shown ancestor in the same list, or -1 for a root canvas.
  int parent = -1;
  // On screen, in pixels, origin bottom-left (as the runtime's UI).
  Rect rect;
  // The product of the CanvasGroups' alphas on the element and above it.
  float alpha = 1;
  // With an enabled Image: its colour as drawn (the sprite's colour times the image's, its
  // alpha times `alpha`, greyed out on a button that takes no clicks now).
  std::optional<Color> fill;
  // Catches the pointer (a raycast-target image, or a selectable without an image).
  bool catches = false;
  // Carries a Button, Slider or InputField of its own; `takesClicks` says whether it is
  // interactable now.
  bool selectable = false;
  bool takesClicks = false;
  // Drawn greyed out: the button it belongs to takes no clicks now.
  bool greyed = false;
  ControlRole role = ControlRole::Unset;
  // With an enabled Text.
  bool hasText = false;
  std::string text;
  float fontPixels = 0;  // the font size on this screen
  Color textColor;       // as drawn, alpha included
  TextAlignment alignment;
  // Where its lines land (with the installed font metrics), else nothing.
  std::optional<TextBlock> lines;
};

// A colour greyed out as the window draws a button that takes no clicks.
Color GreyedOut(Color c);
// The colour `image` fills its rectangle with before any fading: its sprite's colour (from
// the world's asset list) times its own.
Color ImageColor(const World& world, const Image& image);

// The shown elements with a RectTransform, in draw order, laid out on `screen`.
std::vector<ShownElement> ShownElements(const World& world, Vec2 screen);
std::vector<ShownElement> ShownElements(const World& world, const UiLayout& layout);

// The list as JSON: one object per element with its id, name, parent (an index in the
// list), rect [x, y, width, height] in pixels from the screen's top-left corner (as a
// window's and an input file's pointer coordinates), alpha, fill [r, g, b, a], the pointer
// flags, the control role, and for texts the text, font size, colour and extent (measured:
// [x, y, width, height] from the top-left, and its line count).
nlohmann::ordered_json ShownElementsJson(const std::vector<ShownElement>& elements, Vec2 screen);
// [x, y, width, height] of `rect` in pixels from the top-left corner of `screen`.
nlohmann::ordered_json TopLeftRectJson(Rect rect, Vec2 screen);

}  // namespace platform
