/*
 * Checks a screen the way a player would see it and puts each problem into words. DrawScreen takes
 * a snapshot of the shown elements and ad banners; FirstInPlay finds the last full-screen backdrop
 * in it, and AnythingInPlay and LayoutFaults look only from there on, since what lies beneath is
 * out of play. The checks rely on the list being in drawing order, later elements over earlier
 * ones, and on each element's parent index into the same list. An empty result from LayoutFaults
 * means that no rule was broken. A snapshot does not follow later changes, so take a new one after
 * stepping the world.
 */
#include "support/LayoutRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/simulated/AdNetworks.h"

namespace testing_support {

using platform::Color;
using platform::ControlRole;
using platform::Rect;
using platform::ShownElement;
using platform::Vec2;

namespace {

// Half a pixel of slack: rounding of the layout, not a fault.
constexpr float kSlack = 0.5f;
// The window skips quads fainter than this.
constexpr float kInvisible = 0.03f;

// Both axes must share more than the slack. Ranges 0 to 100 and 99.6 to 200 share 0.4 and do not
// count as overlapping; with 99 they share 1 and do.
bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > kSlack &&
         std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
         inner.yMax() <= outer.yMax() + kSlack;
}

std::string Name(const ShownElement& e) { return e.id.empty() ? e.name : e.id; }

std::string RectText(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f, %.0f, %.0f x %.0f]", static_cast<double>(r.x), static_cast<double>(r.y),
                static_cast<double>(r.width), static_cast<double>(r.height));
  return buf;
}

// An element that does not catch touches is not a button, whatever its role. A LookPad counts only
// if it is also selectable, so controls may lie over a plain one.
bool IsButton(const ShownElement& e) {
  if (e.selectable && e.catches) return true;
  return e.role != ControlRole::Unset && e.role != ControlRole::LookPad && e.catches;
}

// An element without a fill is not visible in this sense even if it has text; text is judged by
// its lines instead.
bool Visible(const ShownElement& e) { return e.fill && e.fill->a >= kInvisible && e.alpha > 0.001f; }

// Covering the screen is not enough: a half-transparent cover that lets touches through leaves
// what is beneath it in play.
bool IsBackdrop(const ShownElement& e, Vec2 screen) {
  const Rect all{0, 0, screen.x, screen.y};
  return Inside(all, e.rect) && (e.catches || (e.fill && e.fill->a >= 0.95f));
}

// True when `index` lies in the subtree of `ancestor`.
bool Below(const std::vector<ShownElement>& elements, int index, int ancestor) {
  // A negative parent ends the climb at a root. The search starts at the parent, so an element is
  // not below itself.
  for (int p = elements[static_cast<size_t>(index)].parent; p >= 0; p = elements[static_cast<size_t>(p)].parent) {
    if (p == ancestor) return true;
  }
  return false;
}

// The result is opaque, so layers can be stacked by feeding it back in as `under`. Black at alpha
// 0.5 over white gives a grey of 0.5.
Color Over(Color top, Color under) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// The lowest contrast of `text` drawn at `point` over the layers drawn before element `upTo`
// (its own image included), for a 3D view behind them of any colour.
double ContrastAt(const std::vector<ShownElement>& elements, size_t upTo, Vec2 point, Color text) {
  double worst = 1e9;
  // Luminance runs from 0 to 1, so these out-of-range starts are replaced on the first pass.
  double lowBackground = 2, highBackground = -1;
  // Black and white are enough: each layer mixes linearly, so any other view gives a background
  // between these two results. Under an opaque layer both come out the same.
  for (Color view : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
    Color back = view;
    for (size_t i = 0; i <= upTo; ++i) {
      const ShownElement& e = elements[i];
      if (!Visible(e) || !e.rect.Contains(point)) continue;
      back = Over(*e.fill, back);
    }
    const double l = RelativeLuminance(back);
    lowBackground = std::min(lowBackground, l);
    highBackground = std::max(highBackground, l);
    worst = std::min(worst, ContrastRatio(Over(text, back), back));
  }
  // The view could be any colour in between: a text as bright as some background in the
  // range has no contrast at all.
  const double l = RelativeLuminance(text);
  // Example: opaque grey text of luminance 0.2 with nothing behind it scores 5:1 on black and
  // 4.2:1 on white, yet vanishes on a view of its own brightness, so the answer is 1. Over an
  // opaque layer the range has no width and this cannot apply.
  if (text.a >= 0.999f && l > lowBackground && l < highBackground) return 1;
  return worst;
}

}  // namespace

// Undoes the sRGB curve per channel before weighting, because the weights apply to linear light.
// Black gives 0 and white 1; alpha is ignored, so blend translucent colours first.
double RelativeLuminance(Color c) {
  auto channel = [](float v) {
    const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the arguments does not matter. Results run from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black and white, and the added 0.05 keeps black from dividing by zero.
double ContrastRatio(Color a, Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

DrawnScreen DrawScreen(const platform::World& world, Vec2 size) {
  DrawnScreen screen;
  screen.size = size;
  screen.elements = platform::ShownElements(world, size);
  for (const platform::BannerInfo& b : platform::AdNetworks::Current().VisibleBanners()) {
    // Converted for the same size as the elements, so both can be compared directly.
    screen.banners.push_back(platform::BannerScreenRect(b, size));
  }
  return screen;
}

// The last match wins, so a dialog's backdrop hides the screen under it. The backdrop itself is
// included, and without one the result is 0, which puts the whole list in play.
size_t FirstInPlay(const DrawnScreen& screen) {
  size_t first = 0;
  for (size_t i = 0; i < screen.elements.size(); ++i) {
    if (IsBackdrop(screen.elements[i], screen.size)) first = i;
  }
  return first;
}

bool AnythingInPlay(const DrawnScreen& screen) {
  for (size_t i = FirstInPlay(screen); i < screen.elements.size(); ++i) {
    const ShownElement& e = screen.elements[i];
    if (IsButton(e) || (e.hasText && !e.text.empty() && e.alpha > 0.001f)) return true;
  }
  return false;
}

std::vector<std::string> LayoutFaults(const DrawnScreen& screen) {
  std::vector<std::string> faults;
  const std::vector<ShownElement>& elements = screen.elements;
  const size_t first = FirstInPlay(screen);
  for (size_t i = first; i < elements.size(); ++i) {
    const ShownElement& b = elements[i];
    if (!IsButton(b)) continue;
    // Starts after the button because only something drawn later can cover it; this also reports
    // each overlapping pair of buttons once.
    for (size_t j = i + 1; j < elements.size(); ++j) {
      const ShownElement& o = elements[j];
      if (Below(elements, static_cast<int>(j), static_cast<int>(i))) {
        // The button's own picture (an icon, a marker) is part of it, so it stays on it.
        if (Visible(o) && !IsButton(o) && !Inside(o.rect, b.rect)) {
          faults.push_back("the picture " + Name(o) + " " + RectText(o.rect) + " sticks out of its button " + Name(b) +
                           " " + RectText(b.rect));
        }
        continue;
      }
      // One chain, so a pair yields at most one message, the most specific first. Text without a
      // visible fill is held to the extent of its lines, as its rectangle may be far larger than
      // the words.
      if (IsButton(o) && Overlap(b.rect, o.rect)) {
        faults.push_back("buttons overlap: " + Name(b) + " " + RectText(b.rect) + " and " + Name(o) + " " +
                         RectText(o.rect));
      } else if ((Visible(o) || o.catches) && Overlap(b.rect, o.rect)) {
        faults.push_back(Name(o) + " " + RectText(o.rect) + " covers the button " + Name(b) + " " + RectText(b.rect));
      } else if (o.lines && !o.lines->lines.empty() && Overlap(b.rect, o.lines->extent)) {
        faults.push_back("the text of " + Name(o) + " lies over the button " + Name(b));
      }
    }
    for (const Rect& banner : screen.banners) {
      if (Overlap(b.rect, banner)) faults.push_back("an ad banner covers the button " + Name(b) + " " + RectText(b.rect));
    }
    // A button belongs inside the panel that holds it (the nearest drawn element above it).
    for (int p = b.parent; p >= 0; p = elements[static_cast<size_t>(p)].parent) {
      const ShownElement& panel = elements[static_cast<size_t>(p)];
      if (!Visible(panel)) continue;
      if (!Inside(b.rect, panel.rect)) {
        faults.push_back("the button " + Name(b) + " " + RectText(b.rect) + " sticks out of its panel " + Name(panel) +
                         " " + RectText(panel.rect));
      }
      break;
    }
  }
  for (size_t i = first; i < elements.size(); ++i) {
    const ShownElement& t = elements[i];
    // A text faded out altogether is not drawn.
    if (!t.hasText || t.text.empty() || !t.lines || t.alpha <= 0.001f) continue;
    const Rect& extent = t.lines->extent;
    if (!Inside(extent, t.rect)) {
      faults.push_back("the text of " + Name(t) + " (\"" + t.text.substr(0, 40) + "\") runs out of its rectangle: " +
                       RectText(extent) + " in " + RectText(t.rect));
    }
    for (const Rect& banner : screen.banners) {
      if (Overlap(extent, banner)) faults.push_back("an ad banner covers the text of " + Name(t));
    }
    for (size_t j = i + 1; j < elements.size(); ++j) {
      const ShownElement& o = elements[j];
      // Visible goes first because it establishes that there is a fill to read. Fills under 0.5
      // are let through, and one report per text is enough, hence the break.
      if (Visible(o) && o.fill->a >= 0.5f && !Below(elements, static_cast<int>(j), static_cast<int>(i)) &&
          Overlap(extent, o.rect)) {
        faults.push_back(Name(o) + " " + RectText(o.rect) + " is drawn over the text of " + Name(t));
        break;
      }
    }
    // Greyed text is held to the placement rules above but not to the contrast rule.
    if (t.greyed) continue;
    double worst = 1e9;
    // The background may change across a line, so the centre and four corners are tried and the
    // worst counts. Corners move in by one pixel to stay on the text: an extent from 100 to 300 is
    // sampled at 101 and 299.
    const Vec2 points[] = {extent.center(),
                           {extent.x + 1, extent.y + 1},
                           {extent.xMax() - 1, extent.y + 1},
                           {extent.x + 1, extent.yMax() - 1},
                           {extent.xMax() - 1, extent.yMax() - 1}};
    for (Vec2 p : points) worst = std::min(worst, ContrastAt(elements, i, p, t.textColor));
    if (worst < kMinimumContrast) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f:1", worst);
      faults.push_back("the text of " + Name(t) + " (\"" + t.text.substr(0, 40) + "\") has a contrast of " + buf);
    }
  }
  return faults;
}

}  // namespace testing_support
