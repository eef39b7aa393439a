// A rectangle of pixels in an image or a raster.
#ifndef PORTRAIT_PIXEL_BOX_H_
#define PORTRAIT_PIXEL_BOX_H_

namespace portrait {

// A rectangle of pixels, end exclusive.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
};

}  // namespace portrait

#endif  // PORTRAIT_PIXEL_BOX_H_
