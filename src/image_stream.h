// An Image as bytes, for the decoding child to send its parent over a pipe.
#ifndef PORTRAIT_IMAGE_STREAM_H_
#define PORTRAIT_IMAGE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "image.h"

namespace portrait {

// Bytes the stream of an image of `pixels` pixels takes at most.
std::size_t image_stream_bytes(std::int64_t pixels);

// Takes the pieces of bytes put_image_stream passes, in order.
using StreamSink = std::function<void(const char* data, std::size_t size)>;

// The stream's version, the image's size and frames, then its lightness, opacity and colour
// (when known), in that order, and last its optional plane (see Image::plane), when it has one.
std::string image_to_stream(const Image& image);

// The bytes image_to_stream returns, passed to `put` piece by piece (each plane where it lies in
// the image) rather than copied into one string; and how many there are.
void put_image_stream(const Image& image, const StreamSink& put);
std::size_t image_stream_size(const Image& image);

// The image a stream holds. Throws PortraitError, naming path, for a stream that is cut short,
// too long or damaged: no pixels, a side over four times kMaxImageSide, more pixels than
// max_pixels, a sample outside 0..1, a plane of more pixels than the image, another version.
Image image_from_stream(const std::string& stream, const std::string& path,
                        std::int64_t max_pixels);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_STREAM_H_
