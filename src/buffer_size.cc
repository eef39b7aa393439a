/*
 * Counts a picture's printed characters and rounds the buffer size up to fit them.
 */
#include "buffer_size.h"

#include <algorithm>

namespace portrait {

std::size_t rendered_length(const Picture& picture) {
  std::size_t rendered = picture.rows.empty() ? 0 : picture.rows.size() - 1;
  for (const auto& row : picture.rows) rendered += row.size();
  return rendered;
}

std::size_t buffer_size_for(const Picture& picture) {
  // Three more for the two palette bytes in front and the closing null: 9998 needs 10001, so
  // 11000.
  const std::size_t needed = rendered_length(picture) + 3;
  return std::max(kLeastBufferSize, (needed + 999) / 1000 * 1000);
}

}  // namespace portrait
