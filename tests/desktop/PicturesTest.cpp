// The game's own pictures, painted into a recording sink: each stays inside the rectangle it
// is given at every size the UI gives it, is more than a flat fill, keeps its texts inside;
// the brush cuts shapes to the rectangle; the looks of a button reach the picture; and the
// title picture spells the name the menu shows.
#include "desktop/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "desktop/Brush.h"
#include "support/ContentText.h"

using desktop::Brush;
using desktop::PaintSink;
using desktop::PaintVertex;
using platform::Color;
using platform::PictureKind;
using platform::Rect;

namespace {

struct PaintedText {
  std::string text;
  Rect box;
  float size;
  Color color;
};

// Records what a brush paints; text is measured as 0.55 of its size a character.
struct Recorder {
  std::vector<std::array<PaintVertex, 3>> triangles;
  std::vector<PaintedText> texts;
  PaintSink sink;

  Recorder() {
    sink.triangle = [this](const PaintVertex& a, const PaintVertex& b, const PaintVertex& c) { triangles.push_back({a, b, c}); };
    sink.text = [this](std::string_view text, Rect box, float size, Color color) {
      texts.push_back({std::string(text), box, size, color});
    };
    sink.measure = [](std::string_view text, float size) { return static_cast<float>(text.size()) * size * 0.55f; };
  }
  Brush BrushFor(Rect clip, desktop::PictureLook look = {}) const { return Brush(sink, look, clip); }
  double Area() const {
    double sum = 0;
    for (const auto& t : triangles) {
      const float twice = (t[1].at.x - t[0].at.x) * (t[2].at.y - t[0].at.y) - (t[2].at.x - t[0].at.x) * (t[1].at.y - t[0].at.y);
      sum += std::abs(static_cast<double>(twice)) * 0.5;
    }
    return sum;
  }
  size_t Colours() const {
    std::set<std::tuple<int, int, int>> seen;
    for (const auto& t : triangles) {
      for (const PaintVertex& v : t) {
        seen.insert({static_cast<int>(v.color.r * 50), static_cast<int>(v.color.g * 50), static_cast<int>(v.color.b * 50)});
      }
    }
    return seen.size();
  }
};

std::vector<PictureKind> EveryPicture() {
  std::vector<PictureKind> kinds;
  for (std::string_view name : platform::PictureNames()) kinds.push_back(*platform::PictureByName(name));
  return kinds;
}

// The rectangles the UI gives pictures: a coin icon, a level button, the promotion picture,
// whole screens of the three window sizes, a sliver.
const Rect kPlaces[] = {{10, 10, 60, 60},     {300, 200, 140, 100}, {600, 300, 340, 200}, {0, 0, 1280, 720},
                        {0, 0, 800, 600},     {0, 0, 1920, 1080},   {5, 5, 400, 30}};

TEST(PicturesTest, EachPictureStaysInsideItsRectangleAndIsMoreThanAFill) {
  for (PictureKind kind : EveryPicture()) {
    for (const Rect& r : kPlaces) {
      Recorder rec;
      desktop::PaintPicture(kind, r, {0.3f, 0.4f, 0.8f, 1}, rec.BrushFor(r));
      std::ostringstream where;
      where << platform::PictureNames()[static_cast<size_t>(kind) - 1] << " in " << r.width << "x" << r.height;
      EXPECT_GE(rec.triangles.size(), 12u) << where.str();
      EXPECT_GE(rec.Colours(), 3u) << where.str();
      for (const auto& t : rec.triangles) {
        for (const PaintVertex& v : t) {
          ASSERT_TRUE(v.at.x >= r.x - 0.01f && v.at.x <= r.xMax() + 0.01f && v.at.y >= r.y - 0.01f &&
                      v.at.y <= r.yMax() + 0.01f)
              << where.str() << ": a corner at " << v.at.x << ", " << v.at.y;
        }
      }
      for (const PaintedText& text : rec.texts) {
        const float width = static_cast<float>(text.text.size()) * text.size * 0.55f;
        EXPECT_LE(width, r.width + 0.5f) << where.str() << ": '" << text.text << "' is wider than the picture";
        EXPECT_TRUE(r.Contains(text.box.center())) << where.str() << ": '" << text.text << "' is outside";
      }
    }
  }
}

TEST(PicturesTest, NoPictureAndAnEmptyRectanglePaintNothing) {
  Recorder rec;
  desktop::PaintPicture(PictureKind::None, {0, 0, 100, 100}, {1, 1, 1, 1}, rec.BrushFor({0, 0, 100, 100}));
  desktop::PaintPicture(PictureKind::TownTitle, {0, 0, 0, 100}, {1, 1, 1, 1}, rec.BrushFor({0, 0, 100, 100}));
  EXPECT_TRUE(rec.triangles.empty());
  EXPECT_TRUE(rec.texts.empty());
}

TEST(PicturesTest, TheBrushCutsShapesToItsRectangle) {
  const Rect clip{100, 100, 200, 100};
  struct Case {
    const char* name;
    std::function<void(const Brush&)> paint;
    double area;
  };
  const double pi = 3.14159265358979;
  const Case cases[] = {
      {"a box inside", [](const Brush& b) { b.Box({120, 120, 50, 40}, {1, 0, 0, 1}); }, 2000},
      {"a box across the edge", [](const Brush& b) { b.Box({250, 150, 100, 100}, {1, 0, 0, 1}); }, 50 * 50},
      {"a box outside", [](const Brush& b) { b.Box({0, 0, 50, 50}, {1, 0, 0, 1}); }, 0},
      {"a disc on a corner", [](const Brush& b) { b.Disc({100, 100}, 40, {1, 0, 0, 1}); }, pi * 1600 / 4},
      {"a gradient over all", [](const Brush& b) { b.Gradient({0, 0, 1000, 1000}, {0, 0, 0, 1}, {1, 1, 1, 1}); }, 20000},
  };
  for (const Case& c : cases) {
    Recorder rec;
    c.paint(rec.BrushFor(clip));
    EXPECT_NEAR(rec.Area(), c.area, c.area * 0.02 + 0.5) << c.name;
  }
  // Colours blend along a cut: the gradient's cut corners take the colour of their height.
  Recorder rec;
  rec.BrushFor(clip).Gradient({0, 0, 1000, 1000}, {0, 0, 0, 1}, {1, 1, 1, 1});
  for (const auto& t : rec.triangles) {
    for (const PaintVertex& v : t) EXPECT_NEAR(v.color.r, v.at.y / 1000, 1e-4);
  }
}

bool Saturated(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f; }

TEST(PicturesTest, AButtonsLooksReachItsPicture) {
  const Rect r{0, 0, 140, 100};
  auto paint = [&](PictureKind kind, desktop::PictureLook look) {
    Recorder rec;
    desktop::PaintPicture(kind, r, {0.4f, 0.4f, 0.4f, 1}, rec.BrushFor(r, look));
    return rec;
  };
  auto anySaturated = [](const Recorder& rec) {
    for (const auto& t : rec.triangles) {
      if (Saturated(t[0].color)) return true;
    }
    return false;
  };
  // A greyed poster or coin loses its colours; the padlock of a locked level keeps its gold.
  EXPECT_FALSE(anySaturated(paint(PictureKind::PosterBadge, {1, 1, true})));
  EXPECT_FALSE(anySaturated(paint(PictureKind::Coin, {1, 1, true})));
  EXPECT_TRUE(anySaturated(paint(PictureKind::Padlock, {1, 1, true})));
  // Opacity multiplies every colour; a pressed shade darkens them.
  Recorder half = paint(PictureKind::Coin, {0.5f, 1, false}), full = paint(PictureKind::Coin, {});
  Recorder pressed = paint(PictureKind::Coin, {1, 0.7f, false});
  ASSERT_EQ(half.triangles.size(), full.triangles.size());
  ASSERT_EQ(pressed.triangles.size(), full.triangles.size());
  for (size_t i = 0; i < full.triangles.size(); ++i) {
    EXPECT_FLOAT_EQ(half.triangles[i][0].color.a, full.triangles[i][0].color.a * 0.5f);
    EXPECT_LE(pressed.triangles[i][0].color.g, full.triangles[i][0].color.g);
  }
}

TEST(PicturesTest, TheTitlePictureSpellsTheNameTheMenuShows) {
  const std::string name = testing_support::ContentText("scenes/MainMenu.toml", "MainMenu.main.title");
  ASSERT_FALSE(name.empty());
  Recorder rec;
  const Rect screen{0, 0, 1280, 720};
  desktop::PaintPicture(PictureKind::TownTitle, screen, {0.1f, 0.1f, 0.1f, 1}, rec.BrushFor(screen));
  bool found = false;
  for (const PaintedText& t : rec.texts) {
    if (t.text == name && t.box.center().y > screen.height * 0.5f) found = true;
  }
  EXPECT_TRUE(found) << "'" << name << "' in the upper half of the title picture";
}

}  // namespace
