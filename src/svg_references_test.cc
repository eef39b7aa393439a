/*
 * Runs two tables of short documents through outside_svg_reference and looks_like_svg and compares
 * each answer with the one expected. The first table covers references that stay inside,
 * references that leave, and text cut off in the middle of one. The second separates SVG from
 * other markup and plain text.
 */
#include "svg_references.h"

#include <gtest/gtest.h>

#include "image_formats.h"

namespace portrait {
namespace {

TEST(OutsideSvgReference, FindsWhatWouldBeFetchedAndLetsInsideReferencesBe) {
  struct Case {
    std::string svg;
    std::string reference;  // "" when everything stays inside
  };
  // The two cut-off inputs at the end differ: an href without a quoted value counts as no
  // reference, while "url(" with nothing after it counts as one leading outside.
  const Case cases[] = {
      {R"svg(<svg><rect fill="url(#g)"/><use href="#a"/><use xlink:href = ' #b'/></svg>)svg", ""},
      {R"svg(<svg><image href="data:image/png;base64,iVBO"/></svg>)svg", ""},
      {R"svg(<svg><image HREF="DATA:image/png;base64,iVBO"/></svg>)svg", ""},
      {"<svg><text>a href to nowhere, an url (not one) and an &lt;!ENTITY&gt;</text></svg>", ""},
      {R"svg(<svg><image xlink:href="face.png"/></svg>)svg", "face.png"},
      {R"svg(<svg><image href='file:///etc/passwd'/></svg>)svg", "file:///etc/passwd"},
      {R"svg(<svg><image href="http://example.org/a.png"/></svg>)svg", "http://example.org/a.png"},
      {R"svg(<svg><image href="&ext;"/></svg>)svg", "&ext;"},
      {R"svg(<svg><rect style="fill: url( 'http://x/p.svg#g' )"/></svg>)svg",
       "url(http://x/p.svg#g"},
      {R"svg(<svg><style>@import "more.css";</style></svg>)svg", "@import \"more.css\""},
      {"<?xml-stylesheet href=\"look.css\"?><svg/>", "look.css"},
      {"<svg><xi:include href=\"other.svg\"/></svg>", "other.svg"},
      {"<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><svg/>",
       "<!ENTITY x SYSTEM \"file:///etc/hostname\""},
      {"<!DOCTYPE svg [<!ENTITY % p PUBLIC \"-//X\" \"http://x/p.dtd\">]><svg/>",
       "<!ENTITY % p PUBLIC \"-//X\" \"http://x/p.dtd\""},
      // The usual doctype names a DTD that nothing loads.
      {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg/>",
       ""},
      {"<svg><image href=", ""},
      {"<svg><rect fill=\"url(", "url("},
  };
  for (const Case& c : cases) EXPECT_EQ(outside_svg_reference(c.svg), c.reference) << c.svg;
}

TEST(LooksLikeSvg, WantsXmlThatOpensAnSvgElement) {
  // The comment puts the svg element more than 5000 bytes in, so a check that reads only a short
  // stretch at the start would fail this case.
  const std::string long_prologue = "<?xml version=\"1.0\"?>\n<!--" + std::string(5000, '-') +
                                    "-->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  struct Case {
    std::string bytes;
    bool svg;
  };
  const Case cases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true},
      {"\xEF\xBB\xBF\n  <svg>", true},
      {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\">", true},
      {long_prologue, true},
      {"<svgx/>", false},
      {"<html><body>svg</body></html>", false},
      {"  ####\n <svg>\n", false},  // a text picture that happens to hold the word
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_svg(c.bytes), c.svg) << c.bytes;
}

}  // namespace
}  // namespace portrait
