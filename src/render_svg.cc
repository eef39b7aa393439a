#include "render_svg.h"

#include <cstdio>

namespace portrait {

namespace {

constexpr double kCellWidth = 8.4;  // pixels; DejaVu Sans Mono's advance is 0.602 em
constexpr double kFontSize = 14;

// A number for an attribute, short: at most two decimals.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// The opening of a <text> element for `length` cells from column `column` of row `row`.
std::string text_element(const CellGeometry& cells, int row, int column, std::size_t length,
                         const char* attributes) {
  const double baseline =
      cells.margin + row * cells.cell_height + cells.cell_height / 2 + 0.3 * kFontSize;
  return "<text x=\"" + number(cells.margin + column * cells.cell_width) + "\" y=\"" +
         number(baseline) + "\" textLength=\"" + number(length * cells.cell_width) + "\"" +
         attributes + ">";
}

}  // namespace

CellGeometry svg_geometry(int columns, int rows, const RenderLook& look) {
  CellGeometry cells;
  cells.cell_width = kCellWidth;
  cells.cell_height = kCellWidth * look.cell_aspect;
  cells.margin = 2 * kCellWidth;
  cells.width = 2 * cells.margin + columns * cells.cell_width;
  cells.height = 2 * cells.margin + rows * cells.cell_height;
  return cells;
}

std::string render_svg(const ShownProgram& shown, const RenderLook& look) {
  const RenderColours colours = colours_of(look);
  const CellGeometry cells = svg_geometry(shown.columns, shown.rows, look);
  const std::size_t frames = shown.frames.size();
  const bool animated = frames > 1;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(cells.width) + "\" height=\"" +
      number(cells.height) + "\" viewBox=\"0 0 " + number(cells.width) + " " +
      number(cells.height) + "\" font-family=\"'DejaVu Sans Mono',monospace\" font-size=\"" +
      number(kFontSize) + "\">\n<style>\ntext{white-space:pre}\n.f{fill:" + colours.fill + "}\n";
  if (animated) {
    // Each frame is seen for its second of the cycle: frame k waits k seconds, then shows for
    // the first 1/frames of every cycle.
    svg += ".a{animation:s " + std::to_string(frames) +
           "s step-end infinite}\n.o{fill-opacity:0;pointer-events:none;user-select:none}\n"
           "@keyframes s{0%{fill-opacity:1}" +
           number(100.0 / frames) + "%{fill-opacity:0}100%{fill-opacity:0}}\n";
  }
  svg += "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"" + colours.background +
         "\"/>\n<g fill=\"" + colours.text + "\">\n";
  const char* fill_open = animated ? "<tspan class=\"f a\">" : "<tspan class=\"f\">";
  // The first frame, whole: the text that is selected and copied.
  const std::string& first = shown.frames.front();
  std::size_t begin = 0;
  for (int row = 0; begin < first.size(); ++row) {
    std::size_t end = first.find('\n', begin);
    if (end == std::string::npos) end = first.size();
    if (end > begin) {
      svg += text_element(cells, row, 0, end - begin, "");
      bool in_fill = false;
      std::string run;
      for (std::size_t i = begin; i <= end; ++i) {
        const bool fill = i < end && shown.is_fill[i];
        if (i == end || fill != in_fill) {
          svg +=
              in_fill ? fill_open + escaped_for_markup(run) + "</tspan>" : escaped_for_markup(run);
          run.clear();
        }
        in_fill = fill;
        if (i < end) run += first[i];
      }
      svg += "</text>\n";
    }
    begin = end + 1;
  }
  svg += "</g>\n";
  // Every other frame: only its fill, from the first fill cell of each row to the last.
  for (std::size_t k = 1; k < frames; ++k) {
    const std::string& frame = shown.frames[k];
    svg += "<g class=\"f a o\" style=\"animation-delay:" + std::to_string(k) + "s\">\n";
    begin = 0;
    for (int row = 0; begin < frame.size(); ++row) {
      std::size_t end = frame.find('\n', begin);
      if (end == std::string::npos) end = frame.size();
      std::size_t first_fill = end, last_fill = begin;
      for (std::size_t i = begin; i < end; ++i) {
        if (!shown.is_fill[i]) continue;
        if (first_fill == end) first_fill = i;
        last_fill = i;
      }
      if (first_fill < end) {
        std::string run;
        for (std::size_t i = first_fill; i <= last_fill; ++i) {
          run += shown.is_fill[i] ? frame[i] : ' ';
        }
        svg += text_element(cells, row, static_cast<int>(first_fill - begin), run.size(), "") +
               escaped_for_markup(run) + "</text>\n";
      }
      begin = end + 1;
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace portrait
