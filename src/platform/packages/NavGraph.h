// The navigation graph of a scene: named points on the ground and the links between them,
// laid along corridors, doorways and roads. A link is either a "walk" link (people only:
// rooms, doorways, paths) or a "road" link (cars and people). The shortest-path queries
// weigh a link by its length on the ground.
//
// Points and links are scene data:
//
//   [node.NavGraph]
//   points = [{ name = "home.door", position = [-60.0, 0.0, -51.0] }, ...]
//   links = [{ from = "home.door", to = "home.hall", kind = "walk" }, ...]
//
// Links are two-way. A link naming an unknown point, or a point named twice, is logged
// once when the graph is built and left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Runtime.h"

namespace platform {

struct NavPoint {
  GAME_RECORD(NavPoint)
  std::string name;
  Vec3 position;
};

struct NavLink {
  GAME_RECORD(NavLink)
  std::string from;
  std::string to;
  // "walk" (on foot only) or "road" (driving and on foot).
  std::string kind = "walk";
};

// Who travels: a person on foot uses every link, a car only the road links.
enum class NavMode { Walk, Drive };

class NavGraph final : public Component {
  GAME_COMPONENT(NavGraph)
  std::vector<NavPoint> points;
  std::vector<NavLink> links;

  // Whether a straight move between two points is clear (the caller's own test, e.g. a
  // ray cast against the solids); none: every straight move counts as clear.
  using ClearTest = std::function<bool(Vec3 from, Vec3 to)>;

  // Re-reads `points` and `links` (done when the component wakes; call it again after
  // changing them).
  void Rebuild();
  // Index of the point with this name, or -1.
  int IndexOf(std::string_view name) const;
  // True when the point has a link usable in `mode`.
  bool Usable(int point, NavMode mode) const;
  // The points from `from` to `to` (both included) along the shortest chain of links
  // usable in `mode`; empty when `to` cannot be reached (or an index is out of range).
  std::vector<int> ShortestPath(int from, int to, NavMode mode) const;
  // Length of such a chain; negative when there is none.
  float PathLength(const std::vector<int>& path) const;
  // The places to pass through from `from` to `to`, ending with `to`: just `to` when the
  // straight move is clear; otherwise the shortest way that enters the graph at a point
  // clear of `from` and leaves it at a point clear of `to` (the nearest points when none
  // is clear). Empty when the graph offers no way in `mode`.
  std::vector<Vec3> FindPath(Vec3 from, Vec3 to, NavMode mode, const ClearTest& clear = {}) const;

  void Awake() override { Rebuild(); }

 private:
  struct Edge {
    size_t to;
    float length;
    bool road;
  };
  // Up to `count` usable points nearest to `p`, preferring those clear of it.
  std::vector<size_t> Gates(Vec3 p, NavMode mode, const ClearTest& clear, bool toward, size_t count) const;

  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Search {
    std::vector<float> distance;
    std::vector<size_t> previous;  // kNone at the source and the unreached
  };
  Search Dijkstra(size_t from, NavMode mode) const;
  bool UsableAt(size_t point, NavMode mode) const;
  std::vector<size_t> Chain(const Search& s, size_t to) const;

  std::vector<std::vector<Edge>> adjacency_;
  std::vector<Vec3> positions_;
  std::vector<std::string> names_;
};

}  // namespace platform
