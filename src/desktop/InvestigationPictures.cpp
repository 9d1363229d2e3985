// The investigation's pictures: the fingerprint panels' lifted print on its card, the
// scanner that is pressed to print it and the two prints matched point for point; the
// evidence board that closes the crime scene and the party picture of the chief's
// surprise. A print is painted as ridges: arcs round a core, broken where real ridges
// end, over shallow bands below it.
#include <algorithm>
#include <cmath>

#include "desktop/Pictures.h"

using platform::Color;
using platform::PictureKind;
using platform::Rect;
using platform::Vec2;

namespace desktop {

namespace {

constexpr float kPi = platform::kPi;
constexpr Color kInk{0.05f, 0.05f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{0.98f, 0.78f, 0.16f, 1};
constexpr Color kRed{0.86f, 0.14f, 0.16f, 1};

Color Faded(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

Rect Inset(Rect r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// A label fitted into `width`, at most `size` pixels high.
void Caption(const Brush& brush, const char* text, Vec2 at, float width, float size, Color k) {
  brush.Label(text, at, brush.FitSize(text, width, size), k);
}

// A print `height` tall round `core`: ridges round the core with a break in each (the
// break's place set by `seed`), then the flatter bands of the finger's lower part.
void PaintPrint(Vec2 core, float height, Color ridge, unsigned seed, const Brush& brush) {
  const float step = height * 0.055f, width = std::max(0.8f, step * 0.42f);
  for (int k = 1; k <= 7; ++k) {
    const float radius = step * static_cast<float>(k);
    const float gap = 0.35f + 0.3f * Scatter(seed * 31 + static_cast<unsigned>(k));
    const float at = 2 * kPi * Scatter(seed * 17 + static_cast<unsigned>(k) * 3);
    brush.Arc(core, radius - width * 0.5f, radius + width * 0.5f, at + gap, at + 2 * kPi - 0.05f, ridge);
  }
  // Below the core the ridges run across the finger: arcs of a wide circle above it.
  const float far = height * 1.6f;
  const Vec2 above{core.x, core.y + far};
  for (int k = 0; k < 5; ++k) {
    const float radius = far + step * (8.0f + static_cast<float>(k));
    const float half = std::asin(std::min(1.0f, height * (0.42f - 0.03f * static_cast<float>(k)) / radius));
    brush.Arc(above, radius - width * 0.5f, radius + width * 0.5f, 1.5f * kPi - half, 1.5f * kPi + half, ridge);
  }
}

// The lifted print: a cream card with its label strip and the print in grey powder.
void PaintPrintCard(Rect r, Color base, const Brush& brush) {
  const float s = std::min(r.width, r.height);
  brush.Plain().RoundBox({r.x, r.y, r.width, r.height}, s * 0.04f, {0, 0, 0, 0.25f});
  const Rect card = Inset(r, s * 0.03f);
  brush.RoundBox(card, s * 0.03f, base);
  const float strip = card.height * 0.16f;
  brush.Box({card.x, card.yMax() - strip, card.width, strip}, {0.2f, 0.3f, 0.55f, 1});
  Caption(brush, "EVIDENCE", {card.center().x, card.yMax() - strip * 0.5f}, card.width * 0.8f, strip * 0.6f, kWhite);
  const float room = std::min(card.width * 0.8f, (card.height - strip) * 0.78f);
  PaintPrint({card.center().x, card.y + (card.height - strip) * 0.56f}, room, {0.32f, 0.32f, 0.36f, 1}, 3, brush);
  brush.Box({card.x + card.width * 0.1f, card.y + card.height * 0.06f, card.width * 0.8f, std::max(1.0f, s * 0.01f)},
            {0.45f, 0.45f, 0.5f, 1});
}

// The scanner, seen from above: a dark body, its glass pad glowing with a faint print and
// the light of the scan across it, the ready lamp in a corner.
void PaintPrintScanner(Rect r, Color base, const Brush& brush) {
  const float s = std::min(r.width, r.height);
  brush.RoundBox(r, s * 0.12f, base);
  brush.RoundBox({r.x + s * 0.04f, r.yMax() - s * 0.1f, r.width - s * 0.08f, s * 0.05f}, s * 0.025f, Faded(kWhite, 0.2f));
  const Rect pad = Inset(r, s * 0.16f);
  brush.RoundBox(pad, s * 0.06f, {0.08f, 0.3f, 0.2f, 1});
  brush.RoundBox(Inset(pad, s * 0.02f), s * 0.05f, {0.2f, 0.75f, 0.45f, 1});
  PaintPrint(pad.center(), std::min(pad.width, pad.height) * 0.85f, {0.1f, 0.45f, 0.28f, 0.8f}, 5, brush);
  const float scan = pad.y + pad.height * 0.62f;
  brush.Box({pad.x, scan, pad.width, std::max(1.5f, s * 0.02f)}, {0.75f, 1, 0.85f, 0.9f});
  brush.Disc({r.xMax() - s * 0.09f, r.y + s * 0.09f}, s * 0.035f, {0.3f, 1, 0.45f, 1});
}

// Two prints on the lab's screen, the points found in both joined across.
void PaintPrintMatch(Rect r, Color base, const Brush& brush) {
  brush.Box(r, base);
  const float h = r.height, w = r.width;
  const float printHeight = std::min(h * 0.6f, w * 0.3f);
  const Vec2 left{r.x + w * 0.25f, r.y + h * 0.6f}, right{r.x + w * 0.75f, r.y + h * 0.6f};
  for (const Vec2 c : {left, right}) {
    // The card reaches down past the lowest band.
    brush.RoundBox({c.x - printHeight * 0.52f, c.y - printHeight * 0.74f, printHeight * 1.04f, printHeight * 1.28f},
                   printHeight * 0.06f, {0.12f, 0.22f, 0.38f, 1});
    PaintPrint(c, printHeight, {0.45f, 0.85f, 1, 1}, 3, brush);
  }
  // The matched points: the same places on both prints.
  const Vec2 points[] = {{-0.18f, 0.22f}, {0.2f, 0.1f}, {-0.05f, -0.2f}, {0.15f, -0.32f}};
  for (const Vec2 p : points) {
    const Vec2 a{left.x + p.x * printHeight, left.y + p.y * printHeight};
    const Vec2 b{right.x + p.x * printHeight, right.y + p.y * printHeight};
    const float t = std::max(1.0f, h * 0.008f);
    brush.Convex({{a.x, a.y - t}, {b.x, b.y - t}, {b.x, b.y + t}, {a.x, a.y + t}}, Faded(kGold, 0.7f));
    brush.Ring(a, printHeight * 0.03f, printHeight * 0.05f, kRed);
    brush.Ring(b, printHeight * 0.03f, printHeight * 0.05f, kRed);
  }
  Caption(brush, "MATCH", {r.center().x, r.y + h * 0.08f}, w * 0.3f, h * 0.1f, {0.55f, 1, 0.6f, 1});
}

// A photo pinned to the board: a white border round its picture, a red pin at the top.
template <typename Photo>
void PaintPinned(Rect photo, float tilt, const Brush& brush, Photo picture) {
  const Vec2 c = photo.center();
  const float cs = std::cos(tilt), sn = std::sin(tilt);
  auto turned = [&](float x, float y) { return Vec2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
  const float hw = photo.width * 0.5f, hh = photo.height * 0.5f;
  brush.Convex({turned(-hw + 4, -hh - 5), turned(hw + 4, -hh - 5), turned(hw + 4, hh - 5), turned(-hw + 4, hh - 5)},
               {0, 0, 0, 0.3f});
  brush.Convex({turned(-hw, -hh), turned(hw, -hh), turned(hw, hh), turned(-hw, hh)}, {0.97f, 0.96f, 0.92f, 1});
  picture(Inset(photo, std::min(photo.width, photo.height) * 0.08f));
  brush.Disc(turned(0, hh * 0.9f), std::max(2.0f, photo.width * 0.05f), kRed);
}

// The case's evidence pinned on a cork board: the house, the bagged crowbar, the print,
// joined by red string under the heading.
void PaintEvidenceBoard(Rect r, Color base, const Brush& brush) {
  brush.Box(r, base);
  const Rect board = Inset(r, std::min(r.width, r.height) * 0.06f);
  brush.Box(board, {0.62f, 0.45f, 0.28f, 1});
  for (unsigned i = 0; i < 60; ++i) {
    brush.Disc({board.x + Scatter(i * 2 + 7) * board.width, board.y + Scatter(i * 2 + 8) * board.height},
               std::max(1.0f, board.height * 0.006f), {0.5f, 0.35f, 0.2f, 1});
  }
  const float h = board.height, w = board.width;
  const float side = std::min(h * 0.42f, w * 0.24f);
  const Rect house{board.x + w * 0.08f, board.y + h * 0.28f, side, side * 0.8f};
  const Rect bag{board.center().x - side * 0.5f, board.y + h * 0.12f, side, side * 0.8f};
  const Rect print{board.xMax() - w * 0.08f - side * 0.8f, board.y + h * 0.3f, side * 0.8f, side};
  // The string first, under the photos.
  const float t = std::max(1.0f, h * 0.005f);
  const Vec2 knots[] = {{house.center().x, house.yMax()}, {bag.center().x, bag.yMax()}, {print.center().x, print.yMax()}};
  for (int i = 0; i < 2; ++i) {
    const Vec2 a = knots[i], b = knots[i + 1];
    brush.Convex({{a.x, a.y - t}, {b.x, b.y - t}, {b.x, b.y + t}, {a.x, a.y + t}}, kRed);
  }
  PaintPinned(house, 0.06f, brush, [&](Rect p) {
    brush.Box(p, {0.55f, 0.75f, 0.95f, 1});
    brush.Box({p.x, p.y, p.width, p.height * 0.2f}, {0.3f, 0.55f, 0.3f, 1});
    PaintHouse({p.x + p.width * 0.22f, p.y + p.height * 0.2f, p.width * 0.56f, p.height * 0.42f}, {0.86f, 0.78f, 0.66f, 1},
               {0.3f, 0.32f, 0.36f, 1}, 4, brush);
  });
  PaintPinned(bag, -0.05f, brush, [&](Rect p) {
    brush.Box(p, {0.2f, 0.22f, 0.26f, 1});
    const Rect sack = Inset(p, std::min(p.width, p.height) * 0.12f);
    brush.RoundBox(sack, sack.height * 0.08f, {0.85f, 0.9f, 0.95f, 0.85f});
    brush.Box({sack.x, sack.yMax() - sack.height * 0.15f, sack.width, sack.height * 0.06f}, kRed);
    const Vec2 a{sack.x + sack.width * 0.2f, sack.y + sack.height * 0.2f}, b{sack.xMax() - sack.width * 0.2f, sack.y + sack.height * 0.62f};
    const float bar = std::max(1.5f, sack.height * 0.05f);
    brush.Convex({{a.x, a.y - bar}, {b.x, b.y - bar}, {b.x, b.y + bar}, {a.x, a.y + bar}}, {0.7f, 0.12f, 0.1f, 1});
  });
  PaintPinned(print, 0.08f, brush, [&](Rect p) {
    brush.Box(p, {0.96f, 0.94f, 0.88f, 1});
    PaintPrint(p.center(), std::min(p.width, p.height) * 0.85f, {0.32f, 0.32f, 0.36f, 1}, 3, brush);
  });
  const float title = std::min(h * 0.1f, w * 0.06f);
  const char* heading = "Evidence collected";
  brush.OutlinedLabel(heading, {board.center().x, board.yMax() - h * 0.12f}, brush.FitSize(heading, w * 0.7f, title), kWhite,
                      kInk, std::max(1.0f, title * 0.06f));
}

// The chief's surprise: the station's award, a medal with the badge on its ribbon, under
// a banner, in a shower of confetti.
void PaintSurpriseParty(Rect r, Color base, const Brush& brush) {
  brush.Gradient(r, base, {0.45f, 0.18f, 0.55f, 1});
  const Color confetti[] = {kGold, kRed, {0.3f, 0.7f, 1, 1}, {0.4f, 0.95f, 0.5f, 1}, kWhite};
  const float bit = std::max(2.0f, std::min(r.width, r.height) * 0.012f);
  for (unsigned i = 0; i < 90; ++i) {
    const Vec2 at{r.x + Scatter(i * 3 + 1) * r.width, r.y + Scatter(i * 3 + 2) * r.height};
    const float a = Scatter(i * 3 + 3) * kPi;
    const float cs = std::cos(a) * bit, sn = std::sin(a) * bit;
    brush.Convex({{at.x - cs, at.y - sn * 0.5f}, {at.x + sn * 0.5f, at.y - cs}, {at.x + cs, at.y + sn * 0.5f},
                  {at.x - sn * 0.5f, at.y + cs}},
                 confetti[i % 5]);
  }
  const float h = r.height, w = r.width;
  // The banner across the top, its ends folded back.
  const Rect banner{r.x + w * 0.14f, r.y + h * 0.72f, w * 0.72f, h * 0.14f};
  brush.Box({banner.x - w * 0.05f, banner.y - h * 0.03f, w * 0.08f, banner.height}, {0.6f, 0.08f, 0.12f, 1});
  brush.Box({banner.xMax() - w * 0.03f, banner.y - h * 0.03f, w * 0.08f, banner.height}, {0.6f, 0.08f, 0.12f, 1});
  brush.Box(banner, kRed);
  const char* line = "Officer of the Year";
  const float size = brush.FitSize(line, banner.width * 0.9f, banner.height * 0.62f);
  brush.OutlinedLabel(line, banner.center(), size, kGold, kInk, std::max(1.0f, size * 0.05f));
  // The medal on its ribbon.
  const float radius = std::min(h * 0.2f, w * 0.16f);
  const Vec2 medal{r.center().x, r.y + h * 0.34f};
  brush.Convex({{medal.x - radius * 0.55f, banner.y}, {medal.x - radius * 0.1f, banner.y}, {medal.x + radius * 0.25f, medal.y},
                {medal.x - radius * 0.2f, medal.y}},
               {0.15f, 0.3f, 0.75f, 1});
  brush.Convex({{medal.x + radius * 0.1f, banner.y}, {medal.x + radius * 0.55f, banner.y}, {medal.x + radius * 0.2f, medal.y},
                {medal.x - radius * 0.25f, medal.y}},
               {0.2f, 0.4f, 0.9f, 1});
  brush.Disc(medal, radius * 1.05f, {0.62f, 0.4f, 0.04f, 1});
  brush.Disc(medal, radius * 0.95f, {0.14f, 0.22f, 0.5f, 1});
  brush.Ring(medal, radius * 0.86f, radius * 0.9f, kGold);
  PaintBadge(medal, radius * 0.8f, brush);
  // Stars either side.
  for (const float side : {-1.0f, 1.0f}) {
    brush.Star({medal.x + side * radius * 2.2f, medal.y + radius * 0.4f}, radius * 0.35f, radius * 0.14f, 5, 0, kGold);
    brush.Star({medal.x + side * radius * 1.7f, medal.y - radius * 0.6f}, radius * 0.22f, radius * 0.09f, 5, 0, kWhite);
  }
}

}  // namespace

bool PaintInvestigationPicture(PictureKind kind, Rect r, Color base, const Brush& brush) {
  switch (kind) {
    case PictureKind::PrintCard: PaintPrintCard(r, base, brush); return true;
    case PictureKind::PrintScanner: PaintPrintScanner(r, base, brush); return true;
    case PictureKind::PrintMatch: PaintPrintMatch(r, base, brush); return true;
    case PictureKind::EvidenceBoard: PaintEvidenceBoard(r, base, brush); return true;
    case PictureKind::SurpriseParty: PaintSurpriseParty(r, base, brush); return true;
    default: return false;
  }
}

}  // namespace desktop
