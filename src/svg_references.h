// Finding what an SVG document would fetch from outside itself.
#ifndef PORTRAIT_SVG_REFERENCES_H_
#define PORTRAIT_SVG_REFERENCES_H_

#include <string>

namespace portrait {

// The first reference in the SVG text that points outside the document, as written, or "" when
// every reference stays inside it. Inside are fragment references ("#id") and data: URLs; outside
// is every other href (with any namespace prefix, xml-stylesheet's included), every CSS url() and
// @import, and every external entity (<!ENTITY ... SYSTEM or PUBLIC). A reference written with
// entities or character references counts as outside, since its target cannot be seen here.
std::string outside_svg_reference(const std::string& svg);

}  // namespace portrait

#endif  // PORTRAIT_SVG_REFERENCES_H_
