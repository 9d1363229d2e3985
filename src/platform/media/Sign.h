// Words drawn in the world with the game's font: a name board over an entrance ("POLICE",
// "SCHOOL"). Nothing here draws; the desktop front end draws the board and its letters,
// headless runs and tests carry the state.
//
// The board is a flat rectangle `size` metres wide and high, centred on the object and
// lying in its local XY plane; it is read from the side its local +Z points to (put the
// object just in front of a wall, turned so that +Z points out of it). The letters are as
// tall as fits, in one line centred on the board, shrunk to fit its width.
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Data.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class ReadContext;

// The words of a sign: one line of letters the font has (printable ASCII and Latin-1, no
// line breaks), at most kMaxLength characters. Read from content with its place checked.
struct SignText {
  static constexpr size_t kMaxLength = 24;
  std::string text;
  friend bool operator==(const SignText&, const SignText&) = default;
};

// The width and height of a board in metres, both above zero.
struct SignSize {
  float width = 4.0f;
  float height = 1.0f;
  friend bool operator==(const SignSize&, const SignSize&) = default;
};

// What is wrong with `text` as a sign's words, or "" when it is fine.
std::string SignTextProblem(const std::string& text);

// The field codecs find these through the argument's namespace.
std::string ScalarTypeName(const SignText*);
void ReadScalar(SignText& out, const DataValue& value, ReadContext& ctx);
void WriteScalar(const SignText& value, std::string& out);
std::string ScalarTypeName(const SignSize*);
void ReadScalar(SignSize& out, const DataValue& value, ReadContext& ctx);
void WriteScalar(const SignSize& value, std::string& out);

class Sign final : public Component {
  GAME_COMPONENT(Sign)

  SignText text;
  SignSize size;
  Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
  // The board behind the letters; alpha 0 leaves the letters alone on the wall.
  Color backColor{0.12f, 0.2f, 0.45f, 1.0f};
};

}  // namespace platform
