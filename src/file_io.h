// Reading inputs within a size and writing the program without ever leaving half a file, or
// harming a file that is not the program's to replace.
#ifndef PORTRAIT_FILE_IO_H_
#define PORTRAIT_FILE_IO_H_

#include <cstddef>
#include <string>
#include <vector>

namespace portrait {

// The most bytes read of a picture, and of the readable logic.
constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxLogicBytes = std::size_t{1} << 20;

// Reads a whole file, but never more than `max_bytes` + 1 bytes of it: a larger one is refused
// in a message that calls it `what` ("a picture"). Throws PortraitError naming the path when it
// cannot be read.
std::string read_file(const std::string& path, std::size_t max_bytes = kMaxPictureBytes,
                      const std::string& what = "a picture");

// How messages name standard input, which the command reads as the picture `-`.
constexpr char kStandardInputName[] = "standard input";

// Reads all of standard input within the same limit as read_file, whether it is a pipe, a
// terminal or a file; messages name it "standard input".
std::string read_standard_input(std::size_t max_bytes = kMaxPictureBytes,
                                const std::string& what = "a picture");

// A file the builder reads, which the output must not replace; `what` names it in messages.
struct InputFile {
  std::string path;
  std::string what;  // "the picture"
};

// The file that writing to `path` replaces: `path`, or where its symbolic links lead.
std::string output_target(const std::string& path);

// Throws PortraitError, naming `path`, unless the program may be written there: its target is
// missing or a regular file, and not one of `inputs`.
void check_output(const std::string& path, const std::vector<InputFile>& inputs = {});

// Writes `contents` to a temporary file beside the output target of `path`, then renames it
// over the target, so that it holds either its old contents or all of the new; a file replaced
// keeps its mode, and its owner where that is allowed. Refuses what check_output refuses. The
// temporary file is removed on failure and on SIGINT, SIGTERM or SIGHUP.
void write_file_atomically(const std::string& path, const std::string& contents,
                           const std::vector<InputFile>& inputs = {});

}  // namespace portrait

#endif  // PORTRAIT_FILE_IO_H_
