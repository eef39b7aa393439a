// Telling an embedded ICC colour profile that describes sRGB itself, so that a picture which
// carries one needs no colour conversion to be shown as sRGB.
#ifndef PORTRAIT_ICC_PROFILE_H_
#define PORTRAIT_ICC_PROFILE_H_

#include <cstddef>
#include <cstdint>

namespace portrait {

// Whether the profile is an RGB matrix-and-curves profile whose primaries are sRGB's and whose
// three curves give every 8-bit value the level sRGB's curve gives it, with no lookup tables
// that a colour engine would take over them: converting from it to sRGB leaves each 8-bit
// sample as it is, to within rounding. False for any other profile, and for one cut short or
// damaged.
bool is_srgb_profile(const std::uint8_t* data, std::size_t size);

}  // namespace portrait

#endif  // PORTRAIT_ICC_PROFILE_H_
