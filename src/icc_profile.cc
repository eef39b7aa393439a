#include "icc_profile.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace portrait {
namespace {

// The ICC profile's bytes, read big-endian with every read checked against its size.
struct ProfileBytes {
  const std::uint8_t* data;
  std::size_t size;

  bool has(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(data[at]) << 24 |
           static_cast<std::uint32_t>(data[at + 1]) << 16 |
           static_cast<std::uint32_t>(data[at + 2]) << 8 | data[at + 3];
  }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]);
  }
  // A signed 15.16 fixed-point number.
  double s15f16(std::size_t at) const { return static_cast<std::int32_t>(u32(at)) / 65536.0; }
  bool is(std::size_t at, const char* signature) const {
    return has(at, 4) && std::memcmp(data + at, signature, 4) == 0;
  }
};

// Where a tag's data lies in the profile.
struct TagData {
  std::size_t at = 0, size = 0;
};

// The data of the tag with this signature, when the tag table has it within the profile.
std::optional<TagData> find_tag(const ProfileBytes& profile, const char* signature) {
  const std::uint32_t count = profile.u32(128);
  if (count > (profile.size - 132) / 12) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 132 + 12 * static_cast<std::size_t>(i);
    if (!profile.is(entry, signature)) continue;
    const TagData tag{profile.u32(entry + 4), profile.u32(entry + 8)};
    if (!profile.has(tag.at, tag.size)) return std::nullopt;
    return tag;
  }
  return std::nullopt;
}

// sRGB's curve: the linear light of an encoded value in 0..1.
double srgb_linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// The tag's curve at an encoded value in 0..1: a table ('curv', at least two entries, read
// linearly between them) or one of the five parametric functions ('para'); nothing for an
// identity or a bare gamma, which are not sRGB's curve, or a tag that does not read.
std::optional<double> curve_at(const ProfileBytes& profile, const TagData& tag, double x) {
  if (tag.size < 12) return std::nullopt;
  if (profile.is(tag.at, "curv")) {
    const std::uint32_t entries = profile.u32(tag.at + 8);
    if (entries < 2 || entries > (tag.size - 12) / 2) return std::nullopt;
    const double place = x * (entries - 1);
    const std::uint32_t below = std::min(entries - 2, static_cast<std::uint32_t>(place));
    const double low = profile.u16(tag.at + 12 + 2 * below) / 65535.0;
    const double high = profile.u16(tag.at + 12 + 2 * (below + 1)) / 65535.0;
    return low + (place - below) * (high - low);
  }
  if (!profile.is(tag.at, "para")) return std::nullopt;
  static const int kParameters[] = {1, 3, 4, 5, 7};
  const int function = profile.u16(tag.at + 8);
  if (function > 4 || tag.size < 12 + 4 * static_cast<std::size_t>(kParameters[function])) {
    return std::nullopt;
  }
  double p[7] = {0, 1, 0, 0, 0, 0, 0};  // g, a, b, c, d, e, f
  for (int i = 0; i < kParameters[function]; ++i) p[i] = profile.s15f16(tag.at + 12 + 4 * i);
  const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
  const auto power = [g](double base) { return base > 0 ? std::pow(base, g) : 0.0; };
  switch (function) {
    case 0:
      return power(x);
    case 1:
      return x >= -b / a ? power(a * x + b) : 0.0;
    case 2:
      return x >= -b / a ? power(a * x + b) + c : c;
    case 3:
      return x >= d ? power(a * x + b) : c * x;
    default:
      return x >= d ? power(a * x + b) + e : c * x + f;
  }
}

// Whether the curve gives every 8-bit value a linear light that sRGB's curve gives the same
// value, rounded: no sample moves by a level.
bool is_srgb_curve(const ProfileBytes& profile, const TagData& tag) {
  for (int level = 0; level <= 255; ++level) {
    const std::optional<double> light = curve_at(profile, tag, level / 255.0);
    if (!light) return false;
    const double lowest = srgb_linear(std::max(0.0, (level - 0.5) / 255.0));
    const double highest = srgb_linear(std::min(1.0, (level + 0.5) / 255.0));
    if (*light < lowest - 1e-6 || *light > highest + 1e-6) return false;
  }
  return true;
}

// The colorant tag's XYZ, when it is one within `tolerance` of the expected.
bool is_colorant(const ProfileBytes& profile, const char* signature, const double (&expected)[3]) {
  constexpr double kTolerance = 0.002;
  const std::optional<TagData> tag = find_tag(profile, signature);
  if (!tag || tag->size < 20 || !profile.is(tag->at, "XYZ ")) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(profile.s15f16(tag->at + 8 + 4 * i) - expected[i]) > kTolerance) return false;
  }
  return true;
}

}  // namespace

bool is_srgb_profile(const std::uint8_t* data, std::size_t size) {
  const ProfileBytes profile{data, size};
  if (!data || size < 132 || profile.u32(0) > size || !profile.is(36, "acsp") ||
      !profile.is(16, "RGB ") || !profile.is(20, "XYZ ")) {
    return false;
  }
  // A colour engine takes lookup tables over the matrix and curves.
  for (const char* table : {"A2B0", "A2B1", "A2B2", "D2B0", "D2B1", "D2B2"}) {
    if (find_tag(profile, table)) return false;
  }
  // sRGB's primaries, adapted to the profile connection space's D50 white.
  static const double kRed[3] = {0.4361, 0.2225, 0.0139};
  static const double kGreen[3] = {0.3851, 0.7169, 0.0971};
  static const double kBlue[3] = {0.1431, 0.0606, 0.7141};
  if (!is_colorant(profile, "rXYZ", kRed) || !is_colorant(profile, "gXYZ", kGreen) ||
      !is_colorant(profile, "bXYZ", kBlue)) {
    return false;
  }
  for (const char* curve : {"rTRC", "gTRC", "bTRC"}) {
    const std::optional<TagData> tag = find_tag(profile, curve);
    if (!tag || !is_srgb_curve(profile, *tag)) return false;
  }
  return true;
}

}  // namespace portrait
