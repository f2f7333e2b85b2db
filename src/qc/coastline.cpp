// The level at a position is the level at its bin's south-west corner,
// changed by every shore the straight line from that corner to the
// position crosses: the shores of one level bound the polygons of that
// level, which nest (land in the ocean, lakes in the land, ...), so the
// parity of the crossings of each level says whether the position is inside
// a polygon of that level. The distance to water is the distance to the
// nearest shore, searched bin by bin from the nearest bin out, in a plane
// that keeps distances true near the position.
#include "qc/coastline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstring>
#include <numeric>

namespace profsnd {

namespace {

constexpr double kKmPerDegree = 111.195;
constexpr double kUnits = 65535.0;
// The shores of levels above pond (Antarctica's grounding line) belong to
// the other outline of Antarctica.
constexpr int kDeepestLevel = 4;

int points_of(std::int32_t info) { return info >> 9; }
int level_of(std::int32_t info) { return (info >> 6) & 7; }

struct Bin {
  int index;
  double west, south;  // degrees
};

Bin bin_of(const Coastline& c, double latitude, double longitude) {
  const int row = std::clamp(static_cast<int>(std::floor((90.0 - latitude) / c.bin_degrees)), 0, c.bins_down - 1);
  const int column = static_cast<int>(std::floor(longitude / c.bin_degrees)) % c.bins_across;
  return {row * c.bins_across + column, column * c.bin_degrees, 90.0 - (row + 1) * c.bin_degrees};
}

double east_of_greenwich(double longitude) {
  const double l = std::fmod(longitude, 360.0);
  return l < 0 ? l + 360.0 : l;
}

// Whether the piece a-b crosses the path o-p; a point on the path's line
// counts on one side, so a path through a corner of the shore counts once.
bool crosses(double ox, double oy, double px, double py, double ax, double ay, double bx, double by) {
  auto side = [](double x1, double y1, double x2, double y2, double x, double y) {
    return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) > 0;
  };
  return side(ox, oy, px, py, ax, ay) != side(ox, oy, px, py, bx, by) &&
         side(ax, ay, bx, by, ox, oy) != side(ax, ay, bx, by, px, py);
}

// Calls piece(ax, ay, bx, by) for every piece of shore of the bin, in
// degrees.
template <typename Piece>
void for_each_piece(const Coastline& c, int bin, double west, double south, Piece&& piece) {
  const double scale = c.bin_degrees / kUnits;
  const auto b = static_cast<std::size_t>(bin);
  for (int s = c.first_segment[b]; s < c.first_segment[b] + c.segment_count[b]; ++s) {
    const auto k = static_cast<std::size_t>(s);
    const int level = level_of(c.segment_info[k]);
    if (level < 1 || level > kDeepestLevel) continue;
    const auto first = static_cast<std::size_t>(c.first_point[k]);
    const int n = points_of(c.segment_info[k]);
    if (c.segment_info[k] < 0 || c.first_point[k] < 0 || first + static_cast<std::size_t>(n) > c.x.size()) continue;
    for (int i = 1; i < n; ++i) {
      const std::size_t p = first + static_cast<std::size_t>(i);
      piece(level, west + c.x[p - 1] * scale, south + c.y[p - 1] * scale, west + c.x[p] * scale,
            south + c.y[p] * scale);
    }
  }
}

// The distance in km from the origin to the piece a-b of a plane in km.
double distance_to_piece(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(ax + t * dx, ay + t * dy);
}

// Longitude difference folded into -180 to 180.
double folded(double d) { return d - 360.0 * std::floor((d + 180.0) / 360.0); }

double km_to_water(const Coastline& c, double latitude, double longitude) {
  const double across = std::cos(latitude * M_PI / 180.0) * kKmPerDegree;
  auto km_x = [&](double lon) { return folded(lon - longitude) * across; };
  auto km_y = [&](double lat) { return (lat - latitude) * kKmPerDegree; };
  // The least distance any point of each bin can have, nearest bins first.
  const int bins = c.bins_across * c.bins_down;
  std::vector<std::pair<double, int>> order(static_cast<std::size_t>(bins));
  for (int b = 0; b < bins; ++b) {
    const double west = (b % c.bins_across) * c.bin_degrees;
    const double north = 90.0 - (b / c.bins_across) * c.bin_degrees;
    const double dy = std::max({0.0, latitude - north, north - c.bin_degrees - latitude});
    const double to_west = folded(west - longitude), to_east = folded(west + c.bin_degrees - longitude);
    const double dx = to_west <= 0 && to_east >= 0 ? 0.0 : std::min(std::fabs(to_west), std::fabs(to_east));
    order[static_cast<std::size_t>(b)] = {std::hypot(dx * across, dy * kKmPerDegree), b};
  }
  std::sort(order.begin(), order.end());
  double best = std::numeric_limits<double>::infinity();
  for (const auto& [bound, b] : order) {
    if (bound >= best) break;
    const double west = (b % c.bins_across) * c.bin_degrees;
    const double south = 90.0 - (b / c.bins_across + 1) * c.bin_degrees;
    for_each_piece(c, b, west, south, [&](int, double ax, double ay, double bx, double by) {
      best = std::min(best, distance_to_piece(km_x(ax), km_y(ay), km_x(bx), km_y(by)));
    });
  }
  return best;
}

// Whether the bins' indices stay inside the tables (a segment's points are
// checked where the segment is used, so that a test touches only the pages
// of its bins).
bool holds_together(const Coastline& c) {
  const auto bins = static_cast<std::size_t>(std::max(0, c.bins_across * c.bins_down));
  bool fits = c.bin_degrees > 0 && bins > 0 && c.corner_levels.size() == bins && c.first_segment.size() == bins &&
              c.segment_count.size() == bins && c.segment_info.size() == c.first_point.size() &&
              c.x.size() == c.y.size() && std::abs(c.bin_degrees * c.bins_across - 360.0) < 1e-9 &&
              std::abs(c.bin_degrees * c.bins_down - 180.0) < 1e-9;
  for (std::size_t b = 0; fits && b < bins; ++b)
    fits = c.first_segment[b] >= 0 && c.segment_count[b] >= 0 &&
           static_cast<std::size_t>(c.first_segment[b]) + static_cast<std::size_t>(c.segment_count[b]) <=
               c.segment_info.size();
  return fits;
}

}  // namespace

std::optional<Coastline> read_coastline(const NetcdfApi& api, const std::string& path, std::string& why) {
  static constexpr const char* kNames[] = {
      "Bin_size_in_minutes",
      "N_bins_in_360_longitude_range",
      "N_bins_in_180_degree_latitude_range",
      "Embedded_node_levels_in_a_bin",
      "Id_of_first_segment_in_a_bin",
      "N_segments_in_a_bin",
      "Embedded_npts_levels_exit_entry_for_a_segment",
      "Id_of_first_point_in_a_segment",
      "Relative_longitude_from_SW_corner_of_bin",
      "Relative_latitude_from_SW_corner_of_bin",
  };
  struct Tables {
    std::vector<std::vector<std::int32_t>> v;
    std::vector<std::uint16_t> x, y;
  };
  auto t = std::make_shared<Tables>();
  if (!read_netcdf_integers(api, path, kNames, t->v, why)) return std::nullopt;
  const auto& v = t->v;
  t->x.assign(v[8].begin(), v[8].end());
  t->y.assign(v[9].begin(), v[9].end());
  Coastline c;
  c.bin_degrees = v[0].empty() ? 0 : v[0][0] / 60.0;
  c.bins_across = v[1].empty() ? 0 : v[1][0];
  c.bins_down = v[2].empty() ? 0 : v[2][0];
  c.corner_levels = v[3];
  c.first_segment = v[4];
  c.segment_count = v[5];
  c.segment_info = v[6];
  c.first_point = v[7];
  c.x = t->x;
  c.y = t->y;
  c.storage = t;
  if (!holds_together(c)) {
    why = path + ": not a binned GSHHG shoreline file";
    return std::nullopt;
  }
  return c;
}

namespace {

constexpr char kCacheMagic[16] = "profsnd-gshhg-1";

struct CacheHeader {
  char magic[16];
  std::uint64_t source_size;
  std::int64_t source_changed_ns;
  std::int32_t bins_across, bins_down;
  double bin_degrees;
  std::uint64_t bins, segments, points;
};
static_assert(sizeof(CacheHeader) % 8 == 0);

template <typename T>
void append(std::string& out, std::span<const T> values) {
  out.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

}  // namespace

std::string coastline_cache_bytes(const Coastline& c, const FileStamp& source) {
  CacheHeader h{};
  std::copy(std::begin(kCacheMagic), std::end(kCacheMagic), h.magic);
  h.source_size = source.size;
  h.source_changed_ns = source.changed_ns;
  h.bins_across = c.bins_across;
  h.bins_down = c.bins_down;
  h.bin_degrees = c.bin_degrees;
  h.bins = c.corner_levels.size();
  h.segments = c.segment_info.size();
  h.points = c.x.size();
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  for (auto table : {c.corner_levels, c.first_segment, c.segment_count, c.segment_info, c.first_point})
    append(out, table);
  append(out, c.x);
  append(out, c.y);
  return out;
}

std::optional<Coastline> coastline_from_cache(std::shared_ptr<const MappedFile> file, const FileStamp& source) {
  const std::span<const std::byte> bytes = file->bytes();
  CacheHeader h;
  if (bytes.size() < sizeof h) return std::nullopt;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.source_size != source.size ||
      h.source_changed_ns != source.changed_ns)
    return std::nullopt;
  const std::uint64_t limit = bytes.size();
  if (h.bins > limit || h.segments > limit || h.points > limit ||
      sizeof h + (3 * h.bins + 2 * h.segments) * 4 + 2 * h.points * 2 != bytes.size())
    return std::nullopt;
  const std::byte* at = bytes.data() + sizeof h;
  auto ints = [&](std::uint64_t n) {
    std::span<const std::int32_t> s(reinterpret_cast<const std::int32_t*>(at), n);
    at += n * 4;
    return s;
  };
  auto shorts = [&](std::uint64_t n) {
    std::span<const std::uint16_t> s(reinterpret_cast<const std::uint16_t*>(at), n);
    at += n * 2;
    return s;
  };
  Coastline c;
  c.bins_across = h.bins_across;
  c.bins_down = h.bins_down;
  c.bin_degrees = h.bin_degrees;
  c.corner_levels = ints(h.bins);
  c.first_segment = ints(h.bins);
  c.segment_count = ints(h.bins);
  c.segment_info = ints(h.segments);
  c.first_point = ints(h.segments);
  c.x = shorts(h.points);
  c.y = shorts(h.points);
  c.storage = std::move(file);
  if (!holds_together(c)) return std::nullopt;
  return c;
}

int shore_level(const Coastline& c, double latitude, double longitude) {
  latitude = std::clamp(latitude, -90.0, 90.0);
  longitude = east_of_greenwich(longitude);
  const Bin bin = bin_of(c, latitude, longitude);
  const int corner = (c.corner_levels[static_cast<std::size_t>(bin.index)] >> 9) & 7;
  std::array<bool, kDeepestLevel + 1> inside{};
  for (int k = 1; k <= kDeepestLevel; ++k) inside[static_cast<std::size_t>(k)] = corner >= k;
  // A position on the bin's west or south side (the date line, a whole
  // multiple of the bin) is moved just inside, so that the path does not
  // run along the side where shores leave the bin.
  const double x = std::max(longitude, bin.west + 1e-9), y = std::max(latitude, bin.south + 1e-9);
  for_each_piece(c, bin.index, bin.west, bin.south, [&](int level, double ax, double ay, double bx, double by) {
    if (crosses(bin.west, bin.south, x, y, ax, ay, bx, by))
      inside[static_cast<std::size_t>(level)] = !inside[static_cast<std::size_t>(level)];
  });
  int level = 0;
  while (level < kDeepestLevel && inside[static_cast<std::size_t>(level + 1)]) ++level;
  return level;
}

PositionAtSea position_at_sea(const Coastline& c, double latitude, double longitude) {
  // Land and islands in lakes; the ocean, lakes and ponds are water.
  if (shore_level(c, latitude, longitude) % 2 == 0) return {true, 0.0};
  return {true, km_to_water(c, latitude, longitude)};
}

}  // namespace profsnd
