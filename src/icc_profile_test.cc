#include "icc_profile.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>
#include <string>
#include <vector>

#include "vips_library.h"

namespace portrait {
namespace {

// A matrix-and-curves RGB profile built tag by tag, big-endian as ICC writes it.
struct ProfileMaker {
  std::vector<std::pair<std::string, std::string>> tags;

  static std::string u32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
  }
  static std::string fixed(double value) {
    return u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536))));
  }
  void xyz(const std::string& name, double x, double y, double z) {
    tags.emplace_back(name, "XYZ " + u32(0) + fixed(x) + fixed(y) + fixed(z));
  }
  // A parametric curve of function 3: (a x + b)^g from d up, c x below.
  void curve(const std::string& name, double g, double a, double b, double c, double d) {
    tags.emplace_back(name, "para" + u32(0) + u32(3 << 16) + fixed(g) + fixed(a) + fixed(b) +
                                fixed(c) + fixed(d));
  }
  std::string bytes() const {
    std::string table = u32(static_cast<std::uint32_t>(tags.size())), data;
    const std::size_t start = 132 + 12 * tags.size();
    for (const auto& [name, body] : tags) {
      table += name + u32(static_cast<std::uint32_t>(start + data.size())) +
               u32(static_cast<std::uint32_t>(body.size()));
      data += body;
    }
    std::string header(128, '\0');
    header.replace(0, 4, u32(static_cast<std::uint32_t>(128 + table.size() + data.size())));
    header.replace(12, 12, "mntrRGB XYZ ");
    header.replace(36, 4, "acsp");
    return header + table + data;
  }
};

// sRGB's primaries and curve, as a profile made by hand writes them.
ProfileMaker srgb_maker() {
  ProfileMaker maker;
  maker.xyz("rXYZ", 0.43607, 0.22249, 0.01392);
  maker.xyz("gXYZ", 0.38515, 0.71687, 0.09708);
  maker.xyz("bXYZ", 0.14307, 0.06061, 0.71410);
  for (const char* name : {"rTRC", "gTRC", "bTRC"})
    maker.curve(name, 2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045);
  return maker;
}

bool is_srgb(const std::string& bytes) {
  return is_srgb_profile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The profile libvips has built in under this name.
std::string built_in_profile(const char* name) {
  vips_library_with_heif();  // started as the tests start it
  VipsBlob* blob = nullptr;
  if (vips_profile_load(name, &blob, nullptr) != 0 || !blob) return {};
  std::size_t size = 0;
  const void* data = vips_blob_get(blob, &size);
  std::string bytes(static_cast<const char*>(data), size);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

// Only a profile that leaves every sRGB sample where it is passes: sRGB's primaries and curve,
// table or parametric, and nothing a colour engine would take over them.
TEST(IccProfile, TellsSrgbFromEveryOtherProfile) {
  const std::string made = srgb_maker().bytes();
  ProfileMaker gamma = srgb_maker(), wide = srgb_maker(), tabled = srgb_maker(),
               no_blue = srgb_maker();
  gamma.tags[3] = {"rTRC", ""};
  gamma.curve("rTRC", 2.2, 1, 0, 0, 0);
  wide.tags[0] = {"rXYZ", ""};
  wide.xyz("rXYZ", 0.60974, 0.31111, 0.01947);  // Adobe RGB's red
  tabled.tags.emplace_back("A2B0", "mft2" + ProfileMaker::u32(0));
  no_blue.tags.erase(no_blue.tags.begin() + 2);
  std::string far_tag = made;
  far_tag.replace(136, 4, ProfileMaker::u32(1 << 20));  // the first tag's data past the end
  const struct {
    const char* name;
    std::string bytes;
    bool srgb;
  } cases[] = {
      {"libvips' sRGB (curve tables)", built_in_profile("srgb"), true},
      {"made by hand (parametric curves)", made, true},
      {"libvips' Display P3", built_in_profile("p3"), false},
      {"a gamma 2.2 red curve", gamma.bytes(), false},
      {"Adobe RGB's red", wide.bytes(), false},
      {"a lookup table", tabled.bytes(), false},
      {"no blue colorant", no_blue.bytes(), false},
      {"a tag past the end", far_tag, false},
      {"cut short in its tags", made.substr(0, 150), false},
      {"cut short in its header", made.substr(0, 100), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_srgb(c.bytes), c.srgb) << c.name;
}

}  // namespace
}  // namespace portrait
