/*
 * Checks a sign's words and board size as they are read from content, and writes them back in the
 * same form. Each ReadScalar reports a bad value at its place and returns before assigning, so the
 * field keeps what it had.
 */
#include "platform/media/Sign.h"

#include <cstdio>

#include "platform/scene/FieldCodecs.h"
#include "platform/scene/Registration.h"
#include "platform/ui/TextLayout.h"

namespace platform {

GAME_REGISTER(Sign) {
  type.Field("text", &Sign::text)
      .Field("size", &Sign::size)
      .Field("textColor", &Sign::textColor)
      .Field("backColor", &Sign::backColor);
}

std::string SignTextProblem(const std::string& text) {
  if (text.empty()) return "a sign needs some words";
  // The limit counts characters, not bytes: "é" takes two bytes in UTF-8 but counts as one.
  std::vector<char32_t> decoded = DecodeUtf8(text);
  if (decoded.size() > SignText::kMaxLength) {
    return "a sign holds at most " + std::to_string(SignText::kMaxLength) + " characters, this one " +
           std::to_string(decoded.size());
  }
  for (char32_t c : decoded) {
    // Tested before the printable ranges, which would otherwise report a line break as a character
    // the font lacks.
    if (c == '\n' || c == '\r') return "a sign is one line: no line breaks";
    // The gap from 0x7f to 0x9f holds control codes, which have no letter to draw.
    bool printable = (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff);
    if (!printable) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      return std::string("the font has no character ") + code + " for a sign";
    }
  }
  return "";
}

// The pointer carries no data; its type only selects the overload.
std::string ScalarTypeName(const SignText*) { return "sign text"; }
void ReadScalar(SignText& out, const DataValue& value, ReadContext& ctx) {
  if (value.kind != DataValue::Kind::String) {
    return ctx.Error(value.place, std::string("expected the sign's words as a string, found ") +
                                      DataValue::KindName(value.kind));
  }
  if (std::string problem = SignTextProblem(value.stringValue); !problem.empty()) {
    std::string shown;
    // Line breaks are shown as \n and \r so that the message stays on one line; other bytes pass
    // through unchanged, which keeps UTF-8 sequences whole.
    for (char c : value.stringValue) shown += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return ctx.Error(value.place, problem + " ('" + shown + "')");
  }
  out.text = value.stringValue;
}
void WriteScalar(const SignText& value, std::string& out) { AppendJsonString(out, value.text); }

std::string ScalarTypeName(const SignSize*) { return "sign size"; }
void ReadScalar(SignSize& out, const DataValue& value, ReadContext& ctx) {
  const char* expected = "expected a sign's size as [width, height] in metres, both above 0";
  if (value.kind != DataValue::Kind::Array || value.items.size() != 2) return ctx.Error(value.place, expected);
  // Both numbers are collected first, so [4, 0] reports an error at the 0 and does not leave a
  // half-changed size.
  float f[2];
  for (size_t i = 0; i < 2; ++i) {
    const DataValue& item = value.items[i];
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!item.IsNumber() || !(item.AsNumber() > 0)) return ctx.Error(item.place, expected);
    f[i] = static_cast<float>(item.AsNumber());
  }
  out = {f[0], f[1]};
}
// Produces the [width, height] array that ReadScalar expects.
void WriteScalar(const SignSize& value, std::string& out) {
  out += '[';
  AppendJsonNumber(out, static_cast<double>(value.width));
  out += ',';
  AppendJsonNumber(out, static_cast<double>(value.height));
  out += ']';
}

}  // namespace platform
