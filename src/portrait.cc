#include "portrait.h"

#include "error.h"
#include "figure.h"
#include "image_formats.h"
#include "likeness.h"
#include "picture.h"
#include "text_picture.h"

namespace portrait {
namespace {

// An SVG's edges are drawn exactly as it is rasterised, so it needs half the pixels under each
// cell that the figure's working raster has.
constexpr int kVectorPixelsPerCell = kWorkingPixelsPerCell / 2;

// How an image is read: shrunk on load (or rasterised) to no larger than the figure's working
// raster needs for the widest picture tried.
ReadOptions decode_box(const std::string& contents, const PortraitOptions& options) {
  const int widest = options.fit.columns > 0 ? options.fit.columns : options.fit.max_columns;
  ReadOptions read;
  read.width = (looks_like_svg(contents) ? kVectorPixelsPerCell : kWorkingPixelsPerCell) * widest;
  read.height = 4 * read.width;
  read.max_pixels = options.max_pixels;
  // A photo's local contrast is found where libvips may be loaded.
  if (!options.fit.cells.has_levels && !options.fit.cells.invert) {
    read.after_decoding = [fit = options.fit](const Image& image) {
      return photo_local_contrast(image, fit);
    };
  }
  return read;
}

// The note for an image: that only its first frame or page was drawn, and how it was held.
std::string image_note(const Image& image, const FittedImage& fitted, const std::string& path) {
  std::string note = describe_holding(fitted, path);
  if (image.frames > 1) {
    const std::string first =
        path + ": drew the first of its " + std::to_string(image.frames) + " frames or pages";
    note = note.empty() ? first : first + "; " + note.substr(path.size() + 2);
  }
  return note;
}

// An image's program.
Portrait portrait_of_image(const std::string& contents, const std::string& path,
                           const ReadableLogic& logic, const PortraitOptions& options) {
  const Image image = read_image(contents, path, decode_box(contents, options));
  const FittedImage fitted = fit_image(image, path, logic, options.fit, options.layout);
  return {finish_program(fitted.program, options.clock),
          image_note(image, fitted, path),
          fitted.columns,
          width_in_words(fitted),
          fitted.holding,
          fitted.likeness};
}

// A text picture's program: as drawn when it has code cells enough and no width is given,
// else the picture drawn larger, like an image whose every cell keeps its kind.
Portrait portrait_of_text_picture(const std::string& contents, const std::string& path,
                                  const ReadableLogic& logic, const PortraitOptions& options) {
  if (options.fit.cells.has_levels || options.fit.cells.invert) {
    throw UsageError("--levels and --invert are for images; " + path + " is a text picture");
  }
  const Picture picture = parse_text_picture(contents, path);
  if (options.fit.columns == 0 && count_cells(picture, Cell::kCode) >= least_code_cells(logic)) {
    try {
      // As drawn, the program's cells are the picture's: measured against itself, it is as
      // alike as the measure lets a picture be (fill a little lighter than code).
      BuiltProgram built = build_program(picture, logic, options.clock, options.layout);
      const int columns = static_cast<int>(picture_width(picture));
      return {std::move(built),
              "",
              columns,
              std::to_string(columns) + " columns",
              Holding::kAsDrawn,
              likeness(prepare_likeness(picture_to_image(picture)), picture,
                       options.fit.cells.cell_aspect)};
    } catch (const PictureTooSmall&) {
      // Too few code cells as drawn: drawn larger, it may hold the program.
    } catch (const PortraitError& error) {
      // The layout says where in the picture it failed; the message names the picture too.
      throw PortraitError(printable(path) + ": " + error.what());
    }
  }
  FitOptions fit = options.fit;
  fit.cells.has_levels = true;
  fit.cells.low = kPictureImageLow;
  fit.cells.high = kPictureImageHigh;
  const FittedImage fitted = fit_image(picture_to_image(picture), path, logic, fit, options.layout);
  Portrait scaled = {finish_program(fitted.program, options.clock),
                     describe_holding(fitted, path),
                     fitted.columns,
                     width_in_words(fitted),
                     fitted.holding,
                     fitted.likeness};
  // Drawn larger and nothing else: the note says so, and why at this width.
  if (options.fit.columns == 0 && fitted.holding == Holding::kAsDrawn && fitted.code_bias == 0) {
    scaled.note = path + " has too few code cells as drawn; scaled to " + width_in_words(fitted);
  }
  return scaled;
}

}  // namespace

LikenessTarget likeness_target_of(const std::string& contents, const std::string& path,
                                  const PortraitOptions& options) {
  // A text picture is scored against its own cells, as drawn or drawn larger by lightness.
  if (!is_image_file(contents))
    return prepare_likeness(picture_to_image(parse_text_picture(contents, path)));
  const Image image = read_image(contents, path, decode_box(contents, options));
  return fit_likeness_target(image, options.fit);
}

Portrait make_portrait(const std::string& contents, const std::string& path,
                       const ReadableLogic& logic, const PortraitOptions& options) {
  if (is_image_file(contents)) return portrait_of_image(contents, path, logic, options);
  return portrait_of_text_picture(contents, path, logic, options);
}

}  // namespace portrait
