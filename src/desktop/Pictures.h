// The game's own pictures, painted from shapes and the game's font: the coin, the padlock of
// a locked level, the level tiles, the buttons' icons, the promotion posters and the title picture of the
// loading screens. Each fills the rectangle it is given at any size and shape of it; the
// square ones (the coin) take the largest square in the middle.
#pragma once

#include "desktop/Brush.h"
#include "platform/core/Assets.h"
#include "platform/ui/Ui.h"

namespace desktop {

// Paints `kind` in `r`. `base` is the sprite's colour with the look already applied (the
// colour of a tile's face); every other colour goes through the brush's look. None paints
// nothing.
void PaintPicture(platform::PictureKind kind, platform::Rect r, platform::Color base, const Brush& brush);

// The rounding of the picture's corners in `r` (0 for a square-cornered one): a button's
// shadow follows it.
float PictureCornerRadius(platform::PictureKind kind, platform::Rect r);

// Paints the icon `kind` (home, replay, next, play, sound, pause) in `r` (IconPictures.cpp);
// false for a kind that is no icon.
bool PaintIcon(platform::PictureKind kind, platform::Rect r, platform::Color base, const Brush& brush);

// Paints the investigation's picture `kind` (the fingerprint panels' print card, scanner
// and match, the evidence board, the surprise) in `r` (InvestigationPictures.cpp); false
// for a kind that is none of them.
bool PaintInvestigationPicture(platform::PictureKind kind, platform::Rect r, platform::Color base, const Brush& brush);

// The evening view of the town, and the title picture: the game's name over it
// (TownPicture.cpp).
void PaintTown(platform::Rect r, const Brush& brush);
void PaintTownTitle(platform::Rect r, const Brush& brush);

// Parts the pictures share.
// A house whose walls fill `walls`, its roof above them; `seed` picks which windows are lit.
void PaintHouse(platform::Rect walls, platform::Color wall, platform::Color roof, unsigned seed, const Brush& brush);
// A tree standing on `foot`, `height` tall.
void PaintTree(platform::Vec2 foot, float height, const Brush& brush);
// The patrol car seen from the side, filling `r` (wheels on its lower edge, facing right).
void PaintPatrolCar(platform::Rect r, const Brush& brush);
// The police badge: a six-pointed gold star of `radius` with a round shield in the middle.
void PaintBadge(platform::Vec2 centre, float radius, const Brush& brush);
// A pseudo-random number in [0, 1) for `seed`: the same picture on every frame and run.
float Scatter(unsigned seed);

}  // namespace desktop
