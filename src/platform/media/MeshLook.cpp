/*
 * Translates the look enums to and from their content names, and supplies the codecs that read,
 * copy and write such fields. One name table per enum drives everything: Table<E> picks the table,
 * and the lookups, the error texts and the count all walk it. The templates are defined only here,
 * so the macro at the end instantiates them for other files. A new kind needs a name table, a
 * Table specialisation, a macro line and a CodecFor declaration in the header.
 */
#include "platform/media/MeshLook.h"

#include <array>
#include <span>
#include <utility>

#include "platform/scene/FieldCodecs.h"

namespace platform {

namespace {

template <class E> using Named = std::pair<std::string_view, E>;

// Entries follow the enum's declaration order, and each enumerator needs one. A value left out
// would be written as an empty name, could not be read from content, and would make LookCount too
// small for code that walks the values by number.
constexpr std::array<Named<Outfit>, 10> kOutfits{{
    {"casual", Outfit::Casual},
    {"home", Outfit::Home},
    {"uniform", Outfit::Uniform},
    {"dress", Outfit::Dress},
    {"overalls", Outfit::Overalls},
    {"suit", Outfit::Suit},
    {"prisoner", Outfit::Prisoner},
    {"thug", Outfit::Thug},
    {"robber", Outfit::Robber},
    {"shorts", Outfit::Shorts},
}};

constexpr std::array<Named<HairStyle>, 6> kHairStyles{{
    {"short", HairStyle::Short},
    {"long", HairStyle::Long},
    {"ponytail", HairStyle::Ponytail},
    {"bun", HairStyle::Bun},
    {"pigtails", HairStyle::Pigtails},
    {"bald", HairStyle::Bald},
}};

constexpr std::array<Named<FacialHair>, 3> kFacialHair{{
    {"none", FacialHair::None},
    {"moustache", FacialHair::Moustache},
    {"beard", FacialHair::Beard},
}};

constexpr std::array<Named<CarStyle>, 4> kCarStyles{{
    {"family", CarStyle::Family},
    {"police", CarStyle::Police},
    {"thieves", CarStyle::Thieves},
    {"parked", CarStyle::Parked},
}};

// Left undefined on purpose of the specialisations below: using a kind without a name table fails
// to compile.
template <class E> struct Table;
template <> struct Table<Outfit> {
  static constexpr std::span<const Named<Outfit>> names{kOutfits};
  static constexpr const char* kind = "outfit";
};
template <> struct Table<HairStyle> {
  static constexpr std::span<const Named<HairStyle>> names{kHairStyles};
  static constexpr const char* kind = "hair style";
};
template <> struct Table<FacialHair> {
  static constexpr std::span<const Named<FacialHair>> names{kFacialHair};
  static constexpr const char* kind = "facial hair";
};
template <> struct Table<CarStyle> {
  static constexpr std::span<const Named<CarStyle>> names{kCarStyles};
  static constexpr const char* kind = "car style";
};

// Reads a look from its name; anything else is an error at the value's place.
template <class E>
class LookCodec final : public ValueCodec {
 public:
  std::string TypeName() const override { return Table<E>::kind; }
  // The field is written only after the name is found, so both error paths leave its earlier value
  // in place. A misspelt car gives "unknown car style 'polic' (family, police, thieves, parked)".
  void Read(void* dst, const DataValue& value, ReadContext& ctx) const override {
    if (value.kind != DataValue::Kind::String) {
      ctx.Error(value.place, std::string("expected a name for the ") + Table<E>::kind + " (" + LookNames<E>() +
                                 "), found " + DataValue::KindName(value.kind));
      return;
    }
    std::optional<E> look = ParseLook<E>(value.stringValue);
    if (!look) {
      ctx.Error(value.place,
                std::string("unknown ") + Table<E>::kind + " '" + value.stringValue + "' (" + LookNames<E>() + ")");
      return;
    }
    *static_cast<E*>(dst) = *look;
  }
  // The remap is ignored because an enum holds no handles to other objects.
  void Copy(void* dst, const void* src, const HandleRemap&) const override {
    *static_cast<E*>(dst) = *static_cast<const E*>(src);
  }
  // Writes the name, not the number, so the output is in the form Read accepts and does not depend
  // on the order of the enumerators.
  void WriteJson(const void* src, std::string& out) const override {
    AppendJsonString(out, LookName(*static_cast<const E*>(src)));
  }
};

}  // namespace

// A value missing from the table gives an empty name. The view points at a string literal, so
// callers may keep it.
template <class E>
std::string_view LookName(E value) {
  for (const auto& [name, v] : Table<E>::names) {
    if (v == value) return name;
  }
  return "";
}

// The match is exact: "police" is found, "Police" gives nullopt.
template <class E>
std::optional<E> ParseLook(std::string_view name) {
  for (const auto& [n, v] : Table<E>::names) {
    if (n == name) return v;
  }
  return std::nullopt;
}

template <class E>
std::string LookNames() {
  std::string out;
  for (const auto& [name, v] : Table<E>::names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

template <class E>
int LookCount() {
  return static_cast<int>(Table<E>::names.size());
}

// CodecFor hands out a reference to a function-local static, so each kind has one codec, built on
// first use. Sharing it between fields works because the codec has no state of its own.
#define GAME_LOOK_KIND(E)                                  \
  template std::string_view LookName<E>(E);                \
  template std::optional<E> ParseLook<E>(std::string_view); \
  template std::string LookNames<E>();                     \
  template int LookCount<E>();                             \
  template <>                                              \
  const ValueCodec& CodecFor<E>() {                        \
    static const LookCodec<E> codec;                       \
    return codec;                                          \
  }
GAME_LOOK_KIND(Outfit)
GAME_LOOK_KIND(HairStyle)
GAME_LOOK_KIND(FacialHair)
GAME_LOOK_KIND(CarStyle)
#undef GAME_LOOK_KIND

}  // namespace platform
