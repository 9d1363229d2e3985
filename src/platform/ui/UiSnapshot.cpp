/*
 * Flattens a UI layout into a list of records, then writes that list as JSON. One pass over the
 * layout's elements copies out names, texts, rectangles and flags and works out the colours as
 * drawn, so the JSON step needs only the records. Positions stay bottom-left based until the JSON
 * step flips them, which is why it must be given the same screen size the layout was made for.
 */
#include "platform/ui/UiSnapshot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/SceneLoader.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Five significant digits: a tenth of a pixel on any screen, and short colours.
Json Number(float value) {
  // JSON has no NaN or infinity, so these become null.
  if (!std::isfinite(value)) return nullptr;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5g", static_cast<double>(value));
  const double rounded = std::strtod(buf, nullptr);
  // Whole values are written as integers: 640 gives 640, not 640.0, while 12.34567 gives 12.346.
  // The 1e9 bound keeps the cast well inside the range of long long.
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) return static_cast<long long>(rounded);
  return rounded;
}

Json ColorJson(Color c) { return Json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)}); }

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

Color GreyedOut(Color c) {
  // The weights add up to 1, so the grey runs from 0.1 for black to 0.9 for white. Alpha is scaled
  // too: 0.5 becomes 0.3.
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {l * 0.8f + 0.1f, l * 0.8f + 0.1f, l * 0.8f + 0.1f, c.a * 0.6f};
}

Color ImageColor(const World& world, const Image& image) {
  Color base = image.color;
  if (!image.sprite) return base;
  if (const SceneLibrary* library = world.sceneLibrary()) {
    auto it = library->assets().sprites.find(image.sprite.name);
    // A sprite name missing from the library leaves the image's own colour.
    if (it != library->assets().sprites.end()) {
      const Color s = it->second.color;
      base = {s.r * base.r, s.g * base.g, s.b * base.b, s.a * base.a};
    }
  }
  return base;
}

std::vector<ShownElement> ShownElements(const World& world, Vec2 screen) {
  return ShownElements(world, UiFrame::Of(world)->Layout(screen));
}

std::vector<ShownElement> ShownElements(const World& world, const UiLayout& layout) {
  std::vector<ShownElement> out;
  const std::vector<UiElement>& elements = layout.elements();
  // Where each layout entry went in `out`, for the parents.
  std::vector<int> placed(elements.size(), -1);
  const FontMetrics* font = FontMetrics::Current();
  for (size_t i = 0; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (!e.shown || e.rect == nullptr) continue;
    ShownElement s;
    s.object = e.object;
    s.id = e.object->contentId();
    s.name = e.object->name();
    // Elements without a RectTransform get no record, so the climb goes on past them. If entry 1
    // under root 0 has none, its child entry 2 finds placed[1] at -1 and takes the root's record
    // as parent. Parents come before children in the layout, so their slots are already filled.
    for (int p = e.parent; p >= 0; p = elements[static_cast<size_t>(p)].parent) {
      if (placed[static_cast<size_t>(p)] >= 0) {
        s.parent = placed[static_cast<size_t>(p)];
        break;
      }
    }
    s.rect = e.screenRect;
    s.alpha = e.alpha;
    s.catches = e.catches;
    s.selectable = e.selectable != nullptr;
    s.takesClicks = e.takesClicks;
    s.greyed = e.receiver >= 0 && !elements[static_cast<size_t>(e.receiver)].takesClicks;
    if (e.control != nullptr) s.role = e.control->role;
    if (e.image != nullptr) {
      Color c = WithAlpha(ImageColor(world, *e.image), e.alpha);
      // Only the selectable's own image is greyed here, whereas a text is also greyed when the
      // selectable is an ancestor.
      s.fill = s.greyed && s.selectable ? GreyedOut(c) : c;
    }
    if (e.text != nullptr) {
      s.hasText = true;
      s.text = e.text->text;
      const Canvas* root = Canvas::RootOf(*e.object);
      s.fontPixels = static_cast<float>(e.text->fontSize) * (root != nullptr ? root->ScaleFactor(layout.screen()) : 1.0f);
      const Color c = WithAlpha(e.text->color, e.alpha);
      s.textColor = s.greyed ? GreyedOut(c) : c;
      s.alignment = e.text->ParsedAlignment();
      if (font != nullptr) s.lines = LayOutText(*font, s.text, s.rect, s.fontPixels, s.alignment);
    }
    // Taken before the push, so the size is the index this record is about to get.
    placed[i] = static_cast<int>(out.size());
    out.push_back(std::move(s));
  }
  return out;
}

Json TopLeftRectJson(Rect r, Vec2 screen) {
  // The top edge becomes y: on a screen 1080 high, a rectangle at y 100 with height 50 gives 1080
  // - 150 = 930.
  return Json::array({Number(r.x), Number(screen.y - r.yMax()), Number(r.width), Number(r.height)});
}

Json ShownElementsJson(const std::vector<ShownElement>& elements, Vec2 screen) {
  Json out = Json::array();
  for (const ShownElement& s : elements) {
    Json e;
    e["id"] = s.id;
    e["name"] = s.name;
    e["parent"] = s.parent;
    e["rect"] = TopLeftRectJson(s.rect, screen);
    e["alpha"] = Number(s.alpha);
    if (s.fill) e["fill"] = ColorJson(*s.fill);
    e["catches"] = s.catches;
    if (s.selectable) e["takesClicks"] = s.takesClicks;
    if (s.role != ControlRole::Unset) e["role"] = std::string(ControlRoleName(s.role));
    if (s.hasText) {
      Json t;
      t["text"] = s.text;
      t["fontSize"] = Number(s.fontPixels);
      t["color"] = ColorJson(s.textColor);
      if (s.lines) {
        t["extent"] = TopLeftRectJson(s.lines->extent, screen);
        t["lines"] = s.lines->lines.size();
      }
      e["text"] = std::move(t);
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace platform
