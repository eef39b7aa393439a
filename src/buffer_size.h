// The bound of the program's two buffers, sized to the picture it prints.
#ifndef PORTRAIT_BUFFER_SIZE_H_
#define PORTRAIT_BUFFER_SIZE_H_

#include <cstddef>

#include "picture.h"

namespace portrait {

// The bound of the program's two buffers unless a picture needs more.
constexpr std::size_t kLeastBufferSize = 10000;

// Characters the program prints for the picture: its cells and a line end after each row but
// the last.
std::size_t rendered_length(const Picture& picture);

// The bound of the program's two buffers for this picture: kLeastBufferSize unless the
// rendered picture needs more, then rounded up to a thousand. The program text never has
// more bytes than the picture has cells, so both fit.
std::size_t buffer_size_for(const Picture& picture);

}  // namespace portrait

#endif  // PORTRAIT_BUFFER_SIZE_H_
