// What the looks draw: every outfit, hair style and car style adds the parts that tell it
// apart (a cap for the uniform, a skirt for the dress, a light bar for the police car), no
// two looks draw the same set of parts, everything stays inside the figure's column and
// the car's size, and the light bar flashes red and blue while the siren is on and stays
// dark while it is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/Shapes.h"

using desktop::CarLook;
using desktop::FigureLook;
using desktop::Motion;
using desktop::Part;
using platform::CarStyle;
using platform::FacialHair;
using platform::HairStyle;
using platform::Outfit;
using platform::Vec3;

namespace {

// The multiset keeps how often a name occurs, so two looks with the same kinds of part in
// different numbers compare unequal, and a test can ask for exactly two hands. Colours, sizes and
// positions are left out, so they can't tell two looks apart here.
std::multiset<std::string> Names(const std::vector<Part>& parts) {
  std::multiset<std::string> names;
  for (const Part& p : parts) names.insert(p.name);
  return names;
}

// Gives the first part whose name matches in full, or null. The pointer goes into the caller's
// vector, so it must not be used once that vector is reassigned or destroyed.
const Part* Find(const std::vector<Part>& parts, const std::string& name) {
  for (const Part& p : parts) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

// Every vertex of every part as drawn, for bounds.
template <class F>
void ForEachCorner(const std::vector<Part>& parts, F&& f) {
  // Built on the first call and then kept, as hundreds of poses go through here. The index is the
  // Primitive's value, which needs the enum to run from 0 up to Count without gaps. Each lambda
  // type passed as F gets its own copy, since a static in a template belongs to one instantiation.
  static const std::vector<desktop::MeshData> meshes = [] {
    std::vector<desktop::MeshData> m;
    for (int i = 0; i < static_cast<int>(desktop::Primitive::Count); ++i) {
      m.push_back(desktop::BuildPrimitive(static_cast<desktop::Primitive>(i)));
    }
    return m;
  }();
  for (const Part& p : parts) {
    for (const desktop::Vertex& v : meshes[static_cast<size_t>(p.primitive)].vertices) {
      f(p, p.local.TransformPoint({v.px, v.py, v.pz}));
    }
  }
}

// Where the primitive's own origin lands after the part's transform, not an average of its
// corners.
Vec3 Centre(const Part& p) { return p.local.TransformPoint({}); }

struct OutfitCase {
  Outfit outfit;
  std::vector<std::string> has;      // parts it must draw
  std::vector<std::string> hasNot;   // parts it must not
};

// Names are matched whole: "cap" does not cover "cap.peak", so the uniform lists both. A new
// Outfit needs a row here, or the size check below stops the test.
const OutfitCase kOutfits[] = {
    {Outfit::Casual, {"sleeve", "arm", "eye", "mouth"}, {"cap", "skirt", "apron"}},
    {Outfit::Home, {"apron", "sleeve"}, {"arm", "cap"}},
    {Outfit::Uniform, {"cap", "cap.peak", "cap.badge", "badge", "belt"}, {"skirt"}},
    {Outfit::Dress, {"skirt", "neckline", "arm"}, {"sleeve", "cap"}},
    {Outfit::Overalls, {"bib", "strap", "arm"}, {"cap"}},
    {Outfit::Suit, {"tie", "collar", "jacket"}, {"cap"}},
    {Outfit::Prisoner, {"stripe", "number"}, {"cap"}},
    {Outfit::Thug, {"hood", "sunglasses"}, {"eye", "pupil"}},
    {Outfit::Robber, {"mask", "beanie", "eye"}, {"cap"}},
    {Outfit::Shorts, {"shorts", "arm"}, {"cap", "skirt"}},
};

TEST(FigureLookTest, EveryOutfitDrawsWhatTellsItApart) {
  ASSERT_EQ(std::size(kOutfits), static_cast<size_t>(platform::LookCount<Outfit>())) << "a row for every outfit";
  std::set<std::multiset<std::string>> seen;
  for (const OutfitCase& c : kOutfits) {
    SCOPED_TRACE(std::string(platform::LookName(c.outfit)));
    FigureLook look;
    look.outfit = c.outfit;
    const std::vector<Part> parts = desktop::PoseFigure(look, Motion::Idle, 0);
    const auto names = Names(parts);
    for (const std::string& n : c.has) EXPECT_TRUE(names.count(n)) << "no " << n;
    for (const std::string& n : c.hasNot) EXPECT_FALSE(names.count(n)) << "a " << n;
    // insert gives false when an equal multiset is already in the set. Two outfits that differ
    // only in colour therefore fail: at least one part's name or count has to differ.
    EXPECT_TRUE(seen.insert(names).second) << "drawn like another outfit";
    EXPECT_EQ(names.count("head"), 1u);
    EXPECT_EQ(names.count("hand"), 2u);
    EXPECT_LE(parts.size(), 40u) << "a figure is drawn many times a frame";
  }
}

TEST(FigureLookTest, TheCapSitsOnTheHeadAndTheSkirtRoundTheHips) {
  FigureLook look;
  look.outfit = Outfit::Uniform;
  auto parts = desktop::PoseFigure(look, Motion::Idle, 0);
  const Part* head = Find(parts, "head");
  const Part* cap = Find(parts, "cap");
  // Stops the test here when either part is absent, before the pointers are followed.
  ASSERT_TRUE(head && cap);
  EXPECT_GT(Centre(*cap).y, Centre(*head).y + 0.08f);
  EXPECT_LT(std::fabs(Centre(*cap).x - Centre(*head).x), 0.02f);
  // Lying down, the cap stays on the head.
  parts = desktop::PoseFigure(look, Motion::Lie, 1);
  // Both parts are looked up again because assigning to parts ended the life of what head and cap
  // pointed to. Distance replaces the height check, since "above the head" is no longer along y
  // for a lying figure.
  EXPECT_LT(platform::Distance(Centre(*Find(parts, "cap")), Centre(*Find(parts, "head"))), 0.2f);

  look.outfit = Outfit::Dress;
  parts = desktop::PoseFigure(look, Motion::Idle, 0);
  int skirts = 0;
  // A skirt may be made of several parts, so each one must have its centre between 0.425 and 0.9.
  // The count after the loop keeps a dress without a skirt from passing unnoticed.
  for (const Part& p : parts) {
    if (std::string(p.name) != "skirt") continue;
    ++skirts;
    EXPECT_GT(Centre(p).y, 0.85f * 0.5f) << "above the knees";
    EXPECT_LT(Centre(p).y, 0.9f) << "below the waist";
  }
  EXPECT_GT(skirts, 0);
}

TEST(FigureLookTest, EveryLookStaysInsideTheFiguresColumn) {
  // The limits grow with the height. At 1.8 the top may reach 1.854, the feet -0.072 and the sides
  // 0.45; at 1.25 these become 1.2875, -0.05 and 0.3125. A part with a fixed size or offset can
  // thus pass for the adult height and fail for the small one.
  for (float height : {1.8f, 1.25f}) {
    for (int o = 0; o < platform::LookCount<Outfit>(); ++o) {
      for (int hs = 0; hs < platform::LookCount<HairStyle>(); ++hs) {
        FigureLook look;
        look.height = height;
        look.outfit = static_cast<Outfit>(o);
        look.hairStyle = static_cast<HairStyle>(hs);
        // Beard and glasses are on for each combination, so that what they add to the face is held
        // to the limits too.
        look.facialHair = FacialHair::Beard;
        look.glasses = true;
        SCOPED_TRACE(std::string(platform::LookName(look.outfit)) + " " + std::string(platform::LookName(look.hairStyle)) +
                     " " + std::to_string(height));
        float top = 0, bottom = 1, wide = 0;
        ForEachCorner(desktop::PoseFigure(look, Motion::Idle, 0), [&](const Part&, Vec3 c) {
          top = std::max(top, c.y), bottom = std::min(bottom, c.y);
          // Takes the larger of |x| and |z|, which makes the column a square around the figure's
          // origin, not a circle.
          wide = std::max({wide, std::fabs(c.x), std::fabs(c.z)});
        });
        EXPECT_LE(top, height * 1.03f);
        EXPECT_GE(bottom, -0.04f * height);
        EXPECT_LE(wide, height * 0.25f);
      }
    }
  }
}

TEST(FigureLookTest, HairAndFaceFollowTheLook) {
  const struct {
    const char* name;
    HairStyle hair;
    FacialHair facial;
    bool glasses;
    std::vector<std::string> has, hasNot;
  } cases[] = {
      {"short", HairStyle::Short, FacialHair::None, false, {"hair"}, {"hair.long", "moustache", "beard", "glasses"}},
      {"long", HairStyle::Long, FacialHair::None, false, {"hair", "hair.long"}, {}},
      {"ponytail", HairStyle::Ponytail, FacialHair::None, false, {"hair", "hair.ponytail"}, {}},
      {"bun", HairStyle::Bun, FacialHair::None, false, {"hair", "hair.bun"}, {}},
      {"pigtails", HairStyle::Pigtails, FacialHair::None, false, {"hair", "hair.pigtail"}, {}},
      {"bald with a moustache", HairStyle::Bald, FacialHair::Moustache, false, {"hair.fringe", "moustache"}, {"hair", "beard"}},
      {"beard and glasses", HairStyle::Short, FacialHair::Beard, true, {"moustache", "beard", "glasses"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FigureLook look;
    look.hairStyle = c.hair, look.facialHair = c.facial, look.glasses = c.glasses;
    const auto names = Names(desktop::PoseFigure(look, Motion::Idle, 0));
    for (const std::string& n : c.has) EXPECT_TRUE(names.count(n)) << "no " << n;
    for (const std::string& n : c.hasNot) EXPECT_FALSE(names.count(n)) << "a " << n;
    EXPECT_EQ(names.count("eye"), 2u);
    EXPECT_EQ(names.count("mouth"), 1u);
  }
  // The table only asks whether a name is there; this checks that the pigtails come as a pair.
  EXPECT_EQ(Names(desktop::PoseFigure({.hairStyle = HairStyle::Pigtails}, Motion::Idle, 0)).count("hair.pigtail"), 2u);
}

TEST(FigureLookTest, TheMouthMovesOnlyWhileTalking) {
  FigureLook look;
  // Measures the mouth between the points at y = 0.5 and y = -0.5 of its primitive after the
  // transform. That gives its height along its own axis, wherever the face has moved or turned.
  auto mouthHeight = [&](Motion m, float t) {
    const auto parts = desktop::PoseFigure(look, m, t);
    const Part* mouth = Find(parts, "mouth");
    return platform::Distance(mouth->local.TransformPoint({0, 0.5f, 0}), mouth->local.TransformPoint({0, -0.5f, 0}));
  };
  float least = 1, most = 0;
  // Samples one second in steps of 0.02. The start values of 1 and 0 give way to the measured
  // heights, and the widest opening must be more than twice the narrowest: with a least of 0.01,
  // the most has to pass 0.02.
  for (float t = 0; t < 1; t += 0.02f) {
    least = std::min(least, mouthHeight(Motion::Talk, t));
    most = std::max(most, mouthHeight(Motion::Talk, t));
    EXPECT_NEAR(mouthHeight(Motion::Idle, t), mouthHeight(Motion::Idle, 0), 1e-5f);
  }
  EXPECT_GT(most, least * 2);
}

// --- Cars ---------------------------------------------------------------------------

struct CarCase {
  CarStyle style;
  std::vector<std::string> has, hasNot;
};

const CarCase kCars[] = {
    {CarStyle::Family, {"roofRail"}, {"lightBar", "cargo", "boot"}},
    {CarStyle::Police, {"lightBar", "lightBar.red", "lightBar.blue", "stripe", "pushBar"}, {"cargo", "roofRail"}},
    {CarStyle::Thieves, {"cargo", "roofRack", "bullBar", "stripe"}, {"lightBar", "roofRail"}},
    {CarStyle::Parked, {"boot"}, {"lightBar", "cargo", "roofRail"}},
};

TEST(CarLookTest, EveryStyleHasWindowsWheelsAndLightsAndWhatTellsItApart) {
  ASSERT_EQ(std::size(kCars), static_cast<size_t>(platform::LookCount<CarStyle>())) << "a row for every car style";
  std::set<std::multiset<std::string>> seen;
  for (const CarCase& c : kCars) {
    SCOPED_TRACE(std::string(platform::LookName(c.style)));
    // Two sizes show that the parts follow look.size; offsets fitted to the larger car would stick
    // out of the smaller one.
    for (Vec3 size : {Vec3{2, 1.5f, 4.5f}, Vec3{1.8f, 1.4f, 4.0f}}) {
      CarLook look;
      look.style = c.style;
      look.size = size;
      const std::vector<Part> parts = desktop::BuildCar(look, 30, 0);
      const auto names = Names(parts);
      for (const std::string& n : c.has) EXPECT_TRUE(names.count(n)) << "no " << n;
      for (const std::string& n : c.hasNot) EXPECT_FALSE(names.count(n)) << "a " << n;
      EXPECT_EQ(names.count("wheel"), 4u);
      EXPECT_EQ(names.count("headlight"), 2u);
      EXPECT_EQ(names.count("taillight"), 2u);
      EXPECT_GE(names.count("glass"), 1u);
      EXPECT_LE(parts.size(), 40u);
      // Inside the car's size, the wheels on the ground.
      const float eps = 1e-3f;
      float bottom = 1;
      ForEachCorner(parts, [&](const Part& p, Vec3 corner) {
        // The car's origin lies on the ground below its middle, so x and z reach half the size
        // either way while y runs from 0 to the full height. For the first size that means |x| up
        // to 1, y up to 1.5 and |z| up to 2.25, plus eps for rounding.
        EXPECT_LE(std::fabs(corner.x), size.x * 0.5f + eps) << p.name;
        EXPECT_LE(corner.y, size.y + eps) << p.name;
        EXPECT_GE(corner.y, -eps) << p.name;
        EXPECT_LE(std::fabs(corner.z), size.z * 0.5f + eps) << p.name;
        bottom = std::min(bottom, corner.y);
      });
      // The corner checks only stop the car from sinking; this one stops it from floating, as its
      // lowest corner must be within 0.02 of the ground.
      EXPECT_NEAR(bottom, 0.0f, 0.02f);
      // The headlights face forward, the tail lights back; lamps glow.
      EXPECT_GT(Centre(*Find(parts, "headlight")).z, size.z * 0.4f);
      EXPECT_LT(Centre(*Find(parts, "taillight")).z, -size.z * 0.4f);
      EXPECT_TRUE(Find(parts, "headlight")->glow);
    }
    // Stands outside the size loop because a second insert for the same style would be refused as
    // a repeat.
    EXPECT_TRUE(seen.insert(Names(desktop::BuildCar({.style = c.style}, 0, 0))).second) << "drawn like another car";
  }
}

TEST(CarLookTest, TheThievesVanHasBlackWindowsAndATallerBack) {
  // The vector from BuildCar is a temporary that lasts until the end of this expression, so the
  // lambda returns the colour by value and not the part.
  auto glass = [](CarStyle style) { return Find(desktop::BuildCar({.style = style}, 0, 0), "glass")->color; };
  auto brightness = [](platform::Color c) { return c.r + c.g + c.b; };
  const auto van = desktop::BuildCar({.style = CarStyle::Thieves}, 0, 0);
  for (CarStyle other : {CarStyle::Family, CarStyle::Police, CarStyle::Parked}) {
    SCOPED_TRACE(std::string(platform::LookName(other)));
    EXPECT_LT(brightness(glass(CarStyle::Thieves)), brightness(glass(other)) * 0.4f);
    // Behind the middle, the van stands taller than any other car.
    auto backTop = [](const std::vector<Part>& parts) {
      float top = 0;
      ForEachCorner(parts, [&](const Part&, Vec3 c) {
        // Negative z is the rear, as the headlights sit at positive z. Only corners more than 1
        // behind the middle count, which keeps the cabin's front out of the comparison.
        if (c.z < -1.0f) top = std::max(top, c.y);
      });
      return top;
    };
    EXPECT_GT(backTop(van), backTop(desktop::BuildCar({.style = other}, 0, 0)) + 0.1f);
  }
}

TEST(LightBarTest, WithTheSirenOnTheLampsTakeTurnsWithItOffTheyAreDark) {
  const float beat = desktop::kLightBarBeat;
  // The fraction of time / beat picks the lamp: 1.2 beats leaves 0.2, so red; 100.8 leaves 0.8, so
  // blue. The times keep clear of 0, 0.5 and 1, where rounding could tip the answer.
  const struct {
    const char* name;
    bool siren;
    float time;
    bool red, blue;
  } cases[] = {
      {"on, first half of a beat", true, 0.1f * beat, true, false},
      {"on, second half", true, 0.7f * beat, false, true},
      {"on, next beat", true, 1.2f * beat, true, false},
      {"on, much later", true, 100.8f * beat, false, true},
      {"off", false, 0.1f * beat, false, false},
      {"off, second half", false, 0.7f * beat, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const desktop::LightBarLamps lamps = desktop::LightBarAt(c.siren, c.time);
    EXPECT_EQ(lamps.redLit, c.red);
    EXPECT_EQ(lamps.blueLit, c.blue);
    // A lit lamp is bright in its own colour; a dark one is dim.
    EXPECT_EQ(lamps.red.r > 0.8f, c.red);
    EXPECT_GT(lamps.red.r, lamps.red.b);
    EXPECT_EQ(lamps.blue.b > 0.8f, c.blue);
    EXPECT_GT(lamps.blue.b, lamps.blue.r);

    // The police car draws the lamps so.
    CarLook look;
    look.style = CarStyle::Police;
    look.sirenOn = c.siren;
    const auto parts = desktop::BuildCar(look, 0, c.time);
    EXPECT_EQ(Find(parts, "lightBar.red")->glow, c.red);
    EXPECT_EQ(Find(parts, "lightBar.blue")->glow, c.blue);
    EXPECT_FLOAT_EQ(Find(parts, "lightBar.red")->color.r, lamps.red.r);
  }
  // Over two seconds at 60 frames a second, on: each lamp lit about half the time, one at a
  // time, switching every half beat; off: never lit.
  int red = 0, blue = 0, switches = 0;
  bool last = true;
  for (int frame = 0; frame < 120; ++frame) {
    const auto lamps = desktop::LightBarAt(true, static_cast<float>(frame) / 60.0f);
    EXPECT_NE(lamps.redLit, lamps.blueLit);
    red += lamps.redLit, blue += lamps.blueLit;
    // Frame 0 has no frame before it, so it never counts as a switch, whatever last starts as.
    switches += frame > 0 && lamps.redLit != last;
    last = lamps.redLit;
    const auto off = desktop::LightBarAt(false, static_cast<float>(frame) / 60.0f);
    EXPECT_FALSE(off.redLit || off.blueLit);
  }
  EXPECT_NEAR(red, 60, 2);
  EXPECT_NEAR(blue, 60, 2);
  // Two seconds hold 2 / (beat / 2) half beats, and there is one switch fewer than half beats. A
  // beat of 0.5 would give 8 half beats and 7 switches; the tolerance of 1 covers a change that
  // falls on the edge of the run.
  EXPECT_NEAR(switches, static_cast<int>(2.0f / (beat * 0.5f)) - 1, 1);
}

}  // namespace
