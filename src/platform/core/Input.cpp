/*
 * Collects button, key, axis and click input between frames and presents it to the game as steady
 * per-frame state. Press and release calls only set a channel's live flags; BeginFrame turns these
 * into the held, down and up values that the getters read until the next frame. Axes skip that
 * step and take effect at once. A parsed InputScript replays timed events through the same calls,
 * so keys and buttons fed after BeginFrame show only in the following frame. All of this shares
 * one static state, which Reset replaces.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

Input::Channel* Input::Find(std::map<std::string, Channel, std::less<>>& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

// Only a change from released to held records a down, so repeated presses from a held key count
// once. Clearing `releaseNext` lets a real press cancel the release that an earlier tap had
// pending.
void Input::Press(std::map<std::string, Channel, std::less<>>& map, std::string_view name) {
  auto it = map.find(name);
  if (it == map.end()) it = map.emplace(std::string(name), Channel{}).first;
  Channel& c = it->second;
  if (!c.heldLive) c.downLive = true;
  c.heldLive = true;
  c.releaseNext = false;
}

// A release without a press before it is ignored, so it never produces an up.
void Input::Release(std::map<std::string, Channel, std::less<>>& map, std::string_view name) {
  Channel* c = Find(map, name);
  if (c == nullptr || !c->heldLive) return;
  c->heldLive = false;
  c->upLive = true;
}

// A closed axis reads 0 but keeps its stored value, which shows again as soon as the axis is
// opened.
float Input::GetAxis(std::string_view axis) {
  if (state_.closedAxes.find(axis) != state_.closedAxes.end()) return 0.0f;
  auto it = state_.axes.find(axis);
  return it == state_.axes.end() ? 0.0f : it->second;
}

bool Input::GetButton(std::string_view b) { Channel* c = Find(state_.buttons, b); return c && c->held; }
bool Input::GetButtonDown(std::string_view b) { Channel* c = Find(state_.buttons, b); return c && c->down; }
bool Input::GetButtonUp(std::string_view b) { Channel* c = Find(state_.buttons, b); return c && c->up; }
bool Input::GetKey(std::string_view k) { Channel* c = Find(state_.keys, k); return c && c->held; }
bool Input::GetKeyDown(std::string_view k) { Channel* c = Find(state_.keys, k); return c && c->down; }
bool Input::GetKeyUp(std::string_view k) { Channel* c = Find(state_.keys, k); return c && c->up; }

void Input::SetAxis(std::string_view axis, float value) {
  auto it = state_.axes.find(axis);
  if (it == state_.axes.end()) it = state_.axes.emplace(std::string(axis), 0.0f).first;
  // Values outside the range are cut to its ends, so 1.5 is stored as 1.
  it->second = std::clamp(value, -1.0f, 1.0f);
}

void Input::SetAxisOpen(std::string_view axis, bool open) {
  auto it = state_.closedAxes.find(axis);
  if (open && it != state_.closedAxes.end()) state_.closedAxes.erase(it);
  if (!open && it == state_.closedAxes.end()) state_.closedAxes.emplace(axis);
}

bool Input::IsAxisOpen(std::string_view axis) { return state_.closedAxes.find(axis) == state_.closedAxes.end(); }

void Input::PressButton(std::string_view button) { Press(state_.buttons, button); }
void Input::ReleaseButton(std::string_view button) { Release(state_.buttons, button); }
void Input::PressKey(std::string_view key) { Press(state_.keys, key); }
void Input::ReleaseKey(std::string_view key) { Release(state_.keys, key); }

void Input::TapKey(std::string_view key) {
  Press(state_.keys, key);
  // Set after Press, which clears this flag.
  if (Channel* c = Find(state_.keys, key)) c->releaseNext = true;
}

// A click carries either a content id or an object handle; the other stays empty.
void Input::Click(std::string contentId) { state_.clicks.push_back({std::move(contentId), {}}); }
void Input::Click(Handle object) { state_.clicks.push_back({{}, object}); }

std::vector<Input::PendingClick> Input::BeginFrame() {
  for (auto* map : {&state_.buttons, &state_.keys}) {
    for (auto& [name, c] : *map) {
      // A tap from the previous interval is released now, seen as released this frame.
      bool tapRelease = c.releaseNext && c.held && !c.downLive;
      // A tap needs two frames. The first reports down and held; the second finds `held` set with
      // no new press and turns the tap into a release, reporting up alone.
      if (tapRelease) {
        c.heldLive = false;
        c.upLive = true;
        c.releaseNext = false;
      }
      // Including `downLive` keeps a very short press visible: pressed and released between two
      // frames, it reads held, down and up in this frame and nothing in the next.
      c.held = c.heldLive || c.downLive;
      c.down = c.downLive;
      c.up = c.upLive;
      if (c.down && c.up && !c.heldLive) c.held = true;  // pressed and released in one interval
      c.downLive = false;
      c.upLive = false;
    }
  }
  // Hands the clicks over and empties the queue, so each is delivered once.
  return std::exchange(state_.clicks, {});
}

void Input::Reset() { state_ = State{}; }

// Reads one event per line: a time, a kind and its operands, as in "1.5 press jump". Blank lines
// and lines starting with # are skipped but still counted. The first bad line ends parsing with a
// message, and `out` then holds just the events before it, unsorted, so it should not be played.
std::optional<std::string> InputScript::Parse(std::string_view text, std::string_view source, InputScript& out) {
  out = InputScript{};
  // A byte-order mark some editors put at the start is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  // The message quotes the file: shown escaped, a stray control character stays visible.
  auto fail = [&](const std::string& what) {
    return DebugLog::Escaped(std::string(source) + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    Event e;
    e.line = lineNo;
    const char* end = first.data() + first.size();
    auto [ptr, ec] = std::from_chars(first.data(), end, e.time);
    // Not a number, an infinity or less than 0 is no time: NaN would also stop the
    // events after it, as none is ever due after a NaN.
    if (ec != std::errc{} || ptr != end || !std::isfinite(e.time) || e.time < 0) {
      return fail("expected a time in seconds, found '" + first + "'");
    }
    std::string kind;
    if (!(words >> kind)) return fail("missing event after the time");
    if (kind == "axis") {
      e.kind = Event::Kind::Axis;
      std::string value;
      if (!(words >> e.name >> value)) return fail("'axis' needs a name and a value");
      const char* vend = value.data() + value.size();
      auto [vp, vec] = std::from_chars(value.data(), vend, e.value);
      if (vec != std::errc{} || vp != vend || !std::isfinite(e.value)) return fail("bad axis value '" + value + "'");
    } else if (kind == "press" || kind == "release" || kind == "key" || kind == "click") {
      e.kind = kind == "press" ? Event::Kind::Press
               : kind == "release" ? Event::Kind::Release
               : kind == "key" ? Event::Kind::Key : Event::Kind::Click;
      if (!(words >> e.name)) return fail("'" + kind + "' needs a name");
    } else if (kind == "wait") {
      e.kind = Event::Kind::Wait;
      if (!(words >> e.name)) return fail("'wait' needs an object id");
    } else if (kind == "touch") {
      e.kind = Event::Kind::Touch;
      std::string id, x, y;
      if (!(words >> e.name >> id >> x >> y)) return fail("'touch' needs down, move or up, a finger and x y");
      if (e.name != "down" && e.name != "move" && e.name != "up") {
        return fail("'touch' takes down, move or up, not '" + e.name + "'");
      }
      const char* idEnd = id.data() + id.size();
      auto [ip, iec] = std::from_chars(id.data(), idEnd, e.finger);
      if (iec != std::errc{} || ip != idEnd || e.finger < 0) return fail("bad finger '" + id + "'");
      int asFractions = 0;
      for (auto [word, dst] : {std::pair{&x, &e.x}, std::pair{&y, &e.y}}) {
        const char* wend = word->data() + word->size();
        auto [wp, wec] = std::from_chars(word->data(), wend, *dst);
        if (wec != std::errc{} || wp != wend || !std::isfinite(*dst)) return fail("bad touch position '" + *word + "'");
        // A fraction needs a decimal point and a value from 0 to 1. "0.5 0.25" is two fractions
        // and "1 0" is two pixels, while "0.5 300" and "0.5 0" count one fraction and are refused.
        if (word->find('.') != std::string::npos && *dst >= 0.0f && *dst <= 1.0f) ++asFractions;
      }
      // A place is read one way: both fractions of the window, or both pixels.
      if (asFractions == 1) return fail("touch position '" + x + " " + y + "' mixes a fraction with pixels");
      e.fractions = asFractions == 2;
    } else {
      return fail("unknown event '" + kind + "' (axis, press, release, key, click, touch, wait)");
    }
    std::string extra;
    // Names are single words, so "press big red" fails here on "red".
    if (words >> extra) return fail("unexpected '" + extra + "' at the end of the line");
    out.events_.push_back(std::move(e));
  }
  // Lines may be written in any order of time. The stable sort keeps events of equal time in file
  // order, so a press and a release at the same second are not swapped.
  std::stable_sort(out.events_.begin(), out.events_.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return std::nullopt;
}

// Plays every event due by `time`, continuing from where the last call stopped. `delay_` shifts
// script times by the time lost in waits, and the epsilon keeps rounding from pushing an event
// into a later call.
void InputScript::FeedUntil(double time, const TouchSink& touches, const ShownProbe& shown) {
  while (next_ < events_.size() && events_[next_].time + delay_ <= time + kTimeEpsilon) {
    const Event& e = events_[next_];
    if (e.kind == Event::Kind::Wait) {
      // Shown by the time it is due, the wait moves nothing; held, it moves what follows
      // by as long as it held.
      if (!shown || !shown(e.name)) {
        // Returning without advancing `next_` holds back everything after the wait and tests it
        // again on the next call. Without a `shown` probe the wait is never met.
        held_ = true;
        return;
      }
      // The delay is replaced, not added to, because `e.time` is still script time. A wait at 2
      // met at 5 gives 3, so an event at 2.5 plays at 5.5; a later wait at 4 falls due at 7 and,
      // met at 8, gives 4 in total.
      if (std::exchange(held_, false)) delay_ = time - e.time;
    }
    ++next_;
    switch (e.kind) {
      case Event::Kind::Axis: Input::SetAxis(e.name, e.value); break;
      case Event::Kind::Press: Input::PressButton(e.name); break;
      case Event::Kind::Release: Input::ReleaseButton(e.name); break;
      case Event::Kind::Key: Input::TapKey(e.name); break;
      case Event::Kind::Click: Input::Click(e.name); break;
      case Event::Kind::Touch:
        if (touches) touches(e);
        break;
      case Event::Kind::Wait: break;
    }
  }
}

}  // namespace platform
