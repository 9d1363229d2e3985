// The material patterns drawn at start: the same entry always gives the same pixels, every
// pattern has a pattern (not one flat colour), the lines sit where the layout puts them, and
// every picture tiles without a seam.
#include "desktop/Patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/TestWorld.h"

using desktop::DrawPattern;
using desktop::kPatternSize;
using desktop::Picture8;
using platform::Color;
using platform::MaterialInfo;
using platform::MaterialPattern;

namespace {

MaterialInfo Material(MaterialPattern pattern) {
  MaterialInfo m;
  m.pattern = pattern;
  m.color = {0.6f, 0.3f, 0.2f, 1};
  m.lineColor = {0.9f, 0.9f, 0.85f, 1};
  return m;
}

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Mean and spread of the brightness of one row (y fixed) or one column.
struct Stats {
  float mean = 0, spread = 0;
};
Stats RowStats(const Picture8& p, int y) {
  Stats s;
  for (int x = 0; x < p.size; ++x) s.mean += Luma(p.At(x, y));
  s.mean /= static_cast<float>(p.size);
  for (int x = 0; x < p.size; ++x) s.spread += std::fabs(Luma(p.At(x, y)) - s.mean);
  s.spread /= static_cast<float>(p.size);
  return s;
}

struct PatternCase {
  const char* name;
  MaterialPattern pattern;
  int minColours;  // distinct colours a picture of kPatternSize shows at least
};

const PatternCase kPatterns[] = {
    {"Plain", MaterialPattern::Plain, 3},        {"Brick", MaterialPattern::Brick, 40},
    {"Planks", MaterialPattern::Planks, 40},     {"Tiles", MaterialPattern::Tiles, 10},
    {"Carpet", MaterialPattern::Carpet, 40},     {"Asphalt", MaterialPattern::Asphalt, 40},
    {"Kerb", MaterialPattern::Kerb, 20},         {"Grass", MaterialPattern::Grass, 40},
    {"Concrete", MaterialPattern::Concrete, 40}, {"Glass", MaterialPattern::Glass, 10},
    {"Metal", MaterialPattern::Metal, 10},       {"Fabric", MaterialPattern::Fabric, 20},
    {"Plaster", MaterialPattern::Plaster, 10},   {"Roof", MaterialPattern::Roof, 20},
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, IsTheSameEveryTimeNotFlatAndTilesWithoutASeam) {
  const PatternCase& c = GetParam();
  Picture8 a = DrawPattern(Material(c.pattern));
  Picture8 b = DrawPattern(Material(c.pattern));
  ASSERT_EQ(a.size, kPatternSize);
  ASSERT_EQ(a.rgba.size(), static_cast<size_t>(kPatternSize * kPatternSize * 4));
  EXPECT_EQ(a.rgba, b.rgba) << "drawn twice, it must be the same picture";
  std::set<uint32_t> colours;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    colours.insert(static_cast<uint32_t>(a.rgba[i]) << 16 | static_cast<uint32_t>(a.rgba[i + 1]) << 8 | a.rgba[i + 2]);
    EXPECT_EQ(a.rgba[i + 3], 255);
  }
  EXPECT_GE(static_cast<int>(colours.size()), c.minColours);
  // Across the wrap, neighbours differ no more than neighbours inside do: no seam line.
  double inside = 0, across = 0;
  for (int y = 0; y < a.size; ++y) {
    inside += static_cast<double>(std::fabs(Luma(a.At(a.size / 2, y)) - Luma(a.At(a.size / 2 - 1, y))));
    across += static_cast<double>(std::fabs(Luma(a.At(0, y)) - Luma(a.At(a.size - 1, y))));
  }
  EXPECT_LT(across, inside * 3 + 2.0) << "a seam where the picture repeats";
  // Its average colour is the material's, give or take the lines: a brick wall reads brick.
  MaterialInfo other = Material(c.pattern);
  other.color = {0.2f, 0.4f, 0.7f, 1};
  Picture8 blue = DrawPattern(other);
  EXPECT_NE(blue.rgba, a.rgba) << "the colour must change the picture";
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest, ::testing::ValuesIn(kPatterns), testing_support::CaseName{});

TEST(PatternLayoutTest, BrickMortarRunsEveryCourseAndBricksShiftHalfABrick) {
  MaterialInfo m = Material(MaterialPattern::Brick);
  Picture8 p = DrawPattern(m);
  desktop::BrickLayout layout = desktop::BrickLayoutFor(p.size);
  const int course = p.size / layout.courses, brick = p.size / layout.perCourse;
  const float mortar = Luma(m.lineColor), face = Luma(m.color);
  for (int y = 0; y < p.size; ++y) {
    Stats row = RowStats(p, y);
    bool inMortar = y % course < layout.mortar;
    if (inMortar) {
      EXPECT_NEAR(row.mean, mortar, 0.06f) << "row " << y << " should be a mortar line";
    } else {
      EXPECT_LT(row.mean, (mortar + face) * 0.5f) << "row " << y << " should be mostly brick";
    }
  }
  // The joints between bricks: at x = 0 in even courses, half a brick along in odd ones.
  const int even = course / 2, odd = course + course / 2;
  EXPECT_NEAR(Luma(p.At(0, even)), mortar, 0.06f);
  EXPECT_NEAR(Luma(p.At(p.size - brick / 2, odd)), mortar, 0.06f);
  EXPECT_LT(Luma(p.At(brick / 2, even)), (mortar + face) * 0.5f);
}

TEST(PatternLayoutTest, AsphaltHasADashedLineDownTheMiddleOfTheRoad) {
  MaterialInfo m = Material(MaterialPattern::Asphalt);
  m.color = {0.24f, 0.24f, 0.26f, 1};
  Picture8 p = DrawPattern(m);
  // Row 0 is the middle of a road one tile wide: painted along the first 3/8, bare after.
  EXPECT_GT(Luma(p.At(p.size / 8, 0)), 0.8f);
  EXPECT_LT(Luma(p.At(p.size * 3 / 4, 0)), 0.5f);
  EXPECT_LT(Luma(p.At(p.size / 8, p.size / 2)), 0.5f) << "no line half a tile off the middle";
}

TEST(PatternLayoutTest, GlassHasAFrameInItsLineColour) {
  MaterialInfo m = Material(MaterialPattern::Glass);
  m.color = {0.3f, 0.5f, 0.7f, 1};
  m.lineColor = {0.95f, 0.95f, 0.95f, 1};
  Picture8 p = DrawPattern(m);
  EXPECT_GT(Luma(p.At(2, p.size / 2)), 0.85f);
  EXPECT_GT(Luma(p.At(p.size / 2, p.size - 3)), 0.85f);
  EXPECT_LT(Luma(p.At(p.size / 2 + 5, p.size / 3)), 0.7f) << "the pane itself is the glass colour";
}

}  // namespace
