// Dijkstra over a graph of at most a few hundred points: a binary heap of (distance,
// point), lazily skipping stale entries. FindPath tries a handful of entry points near the
// start and exit points near the goal, one Dijkstra run per entry point, and keeps the
// cheapest start-entry-graph-exit-goal chain.
#include "platform/packages/NavGraph.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_map>

#include "platform/scene/Registration.h"

namespace platform {

namespace {

// Marks a point the search has not reached.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr size_t kGateCount = 4;
// A leg into or out of the graph that the clear test did not pass costs this much more
// (metres), so any way through points in plain sight wins when there is one.
constexpr float kBlindLegPenalty = 10000.0f;

}  // namespace

// positions_, names_ and adjacency_ share one numbering, so a point's index is valid in all three.
// Indices a caller kept from before a rebuild may name other points afterwards.
void NavGraph::Rebuild() {
  positions_.clear();
  adjacency_.clear();
  names_.clear();
  std::unordered_map<std::string, size_t> index;
  for (const NavPoint& p : points) {
    // The size before the push is the index the point is about to get. A repeated name is not
    // inserted and skips both pushes, so the numbering has no gaps.
    if (!index.emplace(p.name, positions_.size()).second) {
      LogError("NavGraph on '" + Describe(gameObject()) + "': point '" + p.name + "' is named twice; the second is left out");
      continue;
    }
    positions_.push_back(p.position);
    names_.push_back(p.name);
  }
  // Every point needs its edge list, even an empty one, before the links are added by index.
  adjacency_.resize(positions_.size());
  for (const NavLink& l : links) {
    auto a = index.find(l.from);
    auto b = index.find(l.to);
    if (a == index.end() || b == index.end()) {
      LogError("NavGraph on '" + Describe(gameObject()) + "': link " + l.from + " - " + l.to + " names an unknown point");
      continue;
    }
    if (l.kind != "walk" && l.kind != "road") {
      LogError("NavGraph on '" + Describe(gameObject()) + "': link " + l.from + " - " + l.to + " has the unknown kind '" +
          l.kind + "' (walk or road)");
      continue;
    }
    // A link from a point to itself is dropped without a log; kept, it would make a point with no
    // other link count as usable.
    if (a->second == b->second) continue;
    const bool road = l.kind == "road";
    const float length = (positions_[a->second] - positions_[b->second]).Length();
    adjacency_[a->second].push_back({b->second, length, road});
    adjacency_[b->second].push_back({a->second, length, road});
  }
}

int NavGraph::IndexOf(std::string_view name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// A point without links is never usable, and one with only walk links is not usable for Drive.
bool NavGraph::UsableAt(size_t point, NavMode mode) const {
  if (point >= adjacency_.size()) return false;
  return std::any_of(adjacency_[point].begin(), adjacency_[point].end(),
                     [mode](const Edge& e) { return mode == NavMode::Walk || e.road; });
}

bool NavGraph::Usable(int point, NavMode mode) const {
  return point >= 0 && UsableAt(static_cast<size_t>(point), mode);
}

// Walks the previous links back from the end, then reverses. An unreached point would come out as
// a chain of itself alone, so callers check its distance first.
std::vector<size_t> NavGraph::Chain(const Search& s, size_t to) const {
  std::vector<size_t> path;
  for (size_t p = to; p != kNone; p = s.previous[p]) path.push_back(p);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<int> NavGraph::ShortestPath(int from, int to, NavMode mode) const {
  const int n = static_cast<int>(positions_.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  // A point reaches itself even when it has no link usable in this mode.
  if (from == to) return {from};
  Search s = Dijkstra(static_cast<size_t>(from), mode);
  if (s.distance[static_cast<size_t>(to)] == kInfinity) return {};
  std::vector<int> path;
  for (size_t p : Chain(s, static_cast<size_t>(to))) path.push_back(static_cast<int>(p));
  return path;
}

// Sums straight distances between neighbours in the list without checking that links join them. A
// single point gives 0, and the indices must be in range.
float NavGraph::PathLength(const std::vector<int>& path) const {
  if (path.empty()) return -1;
  float length = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    length += (positions_[static_cast<size_t>(path[i])] - positions_[static_cast<size_t>(path[i - 1])]).Length();
  }
  return length;
}

// Picks entry or exit points for FindPath. The toward flag sets the direction of the clear test:
// from p to the point when entering, from the point to p when leaving. Pairs sort by distance and
// then by index, so ties come out in a fixed order.
std::vector<size_t> NavGraph::Gates(Vec3 p, NavMode mode, const ClearTest& clear, bool toward, size_t count) const {
  std::vector<std::pair<float, size_t>> byDistance;
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (UsableAt(i, mode)) byDistance.push_back({(positions_[i] - p).Length(), i});
  }
  std::sort(byDistance.begin(), byDistance.end());
  std::vector<size_t> gates;
  if (clear) {
    // Only the nearest few are looked at: a point far off is no gate even when in sight.
    size_t looked = 0;
    for (const auto& [d, i] : byDistance) {
      // With a count of 4, at most the 16 nearest usable points are tested.
      if (gates.size() >= count || ++looked > 4 * count) break;
      if (toward ? clear(p, positions_[i]) : clear(positions_[i], p)) gates.push_back(i);
    }
  }
  // Nothing in plain sight: the nearest points still give a way to try.
  for (const auto& [d, i] : byDistance) {
    // This also tops up a list that has some clear points but fewer than count, hence the search
    // for ones already taken. FindPath makes the blind ones expensive.
    if (gates.size() >= count) break;
    if (std::find(gates.begin(), gates.end(), i) == gates.end()) gates.push_back(i);
  }
  return gates;
}

std::vector<Vec3> NavGraph::FindPath(Vec3 from, Vec3 to, NavMode mode, const ClearTest& clear) const {
  // Past this line the clear test is known to be set, which the leg costs below rely on.
  if (!clear || clear(from, to)) return {to};
  const std::vector<size_t> entries = Gates(from, mode, clear, true, kGateCount);
  const std::vector<size_t> exits = Gates(to, mode, clear, false, kGateCount);
  // A blind leg of 12 metres costs 10012, so a 300 metre way with clear legs beats it.
  auto leg = [&](Vec3 a, Vec3 b) { return (a - b).Length() + (clear(a, b) ? 0.0f : kBlindLegPenalty); };
  std::vector<float> entryCost, exitCost;
  for (size_t e : entries) entryCost.push_back(leg(from, positions_[e]));
  for (size_t x : exits) exitCost.push_back(leg(positions_[x], to));
  float best = kInfinity;
  std::vector<size_t> bestPath;
  for (size_t i = 0; i < entries.size(); ++i) {
    Search s = Dijkstra(entries[i], mode);
    for (size_t j = 0; j < exits.size(); ++j) {
      const size_t x = exits[j];
      if (s.distance[x] == kInfinity) continue;
      const float cost = entryCost[i] + s.distance[x] + exitCost[j];
      // On equal cost the chain found first stays, which favours the nearer gates among the clear
      // ones.
      if (cost >= best) continue;
      best = cost;
      bestPath = Chain(s, x);
    }
  }
  if (bestPath.empty()) return {};
  std::vector<Vec3> way;
  for (size_t p : bestPath) way.push_back(positions_[p]);
  // The start itself is not in the list; the first place is the entry point. An entry that is also
  // the exit gives just that point and the goal.
  way.push_back(to);
  return way;
}

// Finds the shortest distance from one point to all others; link lengths are never negative, which
// the method needs. The caller must pass an index in range.
NavGraph::Search NavGraph::Dijkstra(size_t from, NavMode mode) const {
  const size_t n = adjacency_.size();
  Search s{std::vector<float>(n, kInfinity), std::vector<size_t>(n, kNone)};
  using Item = std::pair<float, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  s.distance[from] = 0;
  open.push({0.0f, from});
  while (!open.empty()) {
    auto [d, p] = open.top();
    open.pop();
    // A point queued at 10 and later improved to 7 is in the heap twice. The 7 pops first and is
    // expanded; the 10 is then larger than the stored distance and is skipped.
    if (d > s.distance[p]) continue;
    for (const Edge& e : adjacency_[p]) {
      if (mode == NavMode::Drive && !e.road) continue;
      const float nd = d + e.length;
      if (nd < s.distance[e.to]) {
        s.distance[e.to] = nd;
        s.previous[e.to] = p;
        open.push({nd, e.to});
      }
    }
  }
  return s;
}

GAME_REGISTER(NavPoint) {
  type.Field("name", &NavPoint::name).Field("position", &NavPoint::position);
}

GAME_REGISTER(NavLink) {
  type.Field("from", &NavLink::from).Field("to", &NavLink::to).Field("kind", &NavLink::kind);
}

GAME_REGISTER(NavGraph) {
  type.Field("points", &NavGraph::points).Field("links", &NavGraph::links);
}

}  // namespace platform
