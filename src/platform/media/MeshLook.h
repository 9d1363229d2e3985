// The named looks of the composite shapes: what a figure wears and how its hair is done,
// and which kind of car a car is. The content names them ("uniform", "ponytail",
// "police"); a name the game does not know is a load error at its place that lists the
// names it knows, so a misspelt look is caught by the content check instead of drawing a
// stranger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a figure wears. The figure's colours fill it: `color` the top (a shirt, a jacket, a
// dress), `secondaryColor` the trousers (a skirt, overalls), `accentColor` the detail that
// marks it (a cap's badge, a tie, an apron, a prisoner's stripes, a robber's mask).
enum class Outfit {
  Casual,    // shirt with short sleeves and trousers
  Home,      // long-sleeved top, trousers and an apron
  Uniform,   // police shirt and trousers, peaked cap, badge and belt
  Dress,     // sleeveless dress with a flared skirt and heeled shoes
  Overalls,  // work overalls with bib and straps over a shirt, boots
  Suit,      // jacket, shirt collar and tie
  Prisoner,  // jumpsuit with stripes and a number patch
  Thug,      // hoodie with the hood up, dark glasses
  Robber,    // dark jumper, eye mask and a knitted cap
  Shorts,    // T-shirt, shorts and trainers (children, sport)
};

enum class HairStyle { Short, Long, Ponytail, Bun, Pigtails, Bald };

enum class FacialHair { None, Moustache, Beard };

// Which car a "car" shape is: a hatchback for the family, the police car with its light bar,
// the thieves' dark van, and the saloons parked along the streets.
enum class CarStyle { Family, Police, Thieves, Parked };

// The name of each value, and the value of a name. LookNames lists every name of a kind
// ("casual, home, ...") for error messages.
template <class E> std::string_view LookName(E value);
template <class E> std::optional<E> ParseLook(std::string_view name);
template <class E> std::string LookNames();
// Every value of a kind, in declaration order (tests and tools walk them).
template <class E> int LookCount();

// The readers the registry uses for fields of these kinds (MeshLook.cpp).
class ValueCodec;
template <class T> const ValueCodec& CodecFor();
template <> const ValueCodec& CodecFor<Outfit>();
template <> const ValueCodec& CodecFor<HairStyle>();
template <> const ValueCodec& CodecFor<FacialHair>();
template <> const ValueCodec& CodecFor<CarStyle>();

}  // namespace platform
