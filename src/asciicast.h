// An asciicast (asciinema's format, version 2) of the program: its frames a second apart, as a
// terminal shows them, for terminal players.
#ifndef PORTRAIT_ASCIICAST_H_
#define PORTRAIT_ASCIICAST_H_

#include <string>

#include "render_look.h"
#include "shown_program.h"

namespace portrait {

// The text as a JSON string, quotes included.
std::string json_string(const std::string& text);

// The asciicast: a header with the terminal's size and the look's colours, then each frame
// drawn from the top left of a cleared screen, frame k at k seconds.
std::string render_asciicast(const ShownProgram& shown, const RenderLook& look,
                             const std::string& title);

}  // namespace portrait

#endif  // PORTRAIT_ASCIICAST_H_
