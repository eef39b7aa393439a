// Errors the builder reports to its user.
#ifndef PORTRAIT_ERROR_H_
#define PORTRAIT_ERROR_H_

#include <stdexcept>
#include <string>

namespace portrait {

// A failure with a one-line message that says what was wrong, where, and what to do.
struct PortraitError : std::runtime_error {
  explicit PortraitError(const std::string& message) : std::runtime_error(message) {}
};

// Options that do not suit the input they were given for: the user is pointed to --help.
struct UsageError : PortraitError {
  using PortraitError::PortraitError;
};

// Where in a file a message points, as the message begins: "name:row:column: ".
inline std::string source_position(const std::string& name, int row, int column) {
  return name + ":" + std::to_string(row) + ":" + std::to_string(column) + ": ";
}

}  // namespace portrait

#endif  // PORTRAIT_ERROR_H_
