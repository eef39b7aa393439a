// libFuzzer target for the layout: the input draws blank and fill runs over a
// picture of code, which is then laid out, encoded and checked. A picture the
// builder refuses is fine; a crash, a sanitizer report or a program that passed
// the check but does not print itself is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "built_program.h"
#include "error.h"
#include "file_io.h"
#include "program_logic.h"

namespace {

// Width from the first byte; then each byte is a run: kind (blank, fill or
// code) and length, laid over a picture of code cells, 46 rows tall.
portrait::Picture picture_from(const std::uint8_t* data, std::size_t size) {
  const int width = size > 0 ? 46 + data[0] % 35 : 60;
  portrait::Picture picture;
  picture.rows.assign(46, std::vector<portrait::Cell>(width, portrait::Cell::kCode));
  std::size_t cell = 0;
  const std::size_t cells = static_cast<std::size_t>(width) * 46;
  for (std::size_t i = 1; i < size && cell < cells; ++i) {
    const portrait::Cell kind = data[i] % 3 == 0   ? portrait::Cell::kBlank
                                : data[i] % 3 == 1 ? portrait::Cell::kFill
                                                   : portrait::Cell::kCode;
    for (int n = 1 + data[i] / 3 % 12; n > 0 && cell < cells; --n, ++cell) {
      picture.rows[cell / width][cell % width] = kind;
    }
  }
  portrait::trim_picture(picture);
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const portrait::ReadableLogic logic{portrait::read_file(portrait::program_logic_path()),
                                             portrait::program_logic_path()};
  const portrait::Picture picture = picture_from(data, size);
  try {
    // One clock value is enough to see the program print itself; the scan of
    // all 1024 would slow the fuzzer a thousandfold.
    portrait::finish_program(portrait::lay_out_logic(picture, logic), 92, false);
  } catch (const portrait::PortraitError&) {
    // Refused with a message: what a bad picture should get.
  }
  return 0;
}
