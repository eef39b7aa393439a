// Reading inputs and writing the program without ever leaving half a file.
#ifndef PORTRAIT_FILE_IO_H_
#define PORTRAIT_FILE_IO_H_

#include <string>

namespace portrait {

// Reads a whole file; throws PortraitError naming the path when it cannot.
std::string read_file(const std::string& path);

// Writes `contents` to a temporary file beside `path`, then renames it over
// `path`, so that `path` holds either its old contents or all of the new.
void write_file_atomically(const std::string& path, const std::string& contents);

}  // namespace portrait

#endif  // PORTRAIT_FILE_IO_H_
