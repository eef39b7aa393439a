/*
 * Turns a laid-out program into its finished source. The tail and the picture are encoded into the
 * two strings, the logic is run on them at the given clock value, and what it prints becomes the
 * source that is then checked.
 */
#include "built_program.h"

#include "check.h"
#include "encoding.h"
#include "tail_key.h"

namespace portrait {

BuiltProgram finish_program(const LaidOutProgram& program, long clock, bool every_clock_value) {
  BuiltProgram built;
  built.layout = program.layout;
  const Layout& layout = built.layout;
  built.texts.opening_template = layout.opening;
  built.texts.x = tail_to_x(layout.tail, layout.tail_key);
  built.texts.joint_literal = layout.joint;
  built.texts.f = encode_picture(layout.rows, layout.picture_bytes);
  built.texts.tail_key = layout.tail_key;
  // Zero means no size was set, and the default in the texts stays.
  if (program.pieces.buffer_size) built.texts.buffer_size = program.pieces.buffer_size;
  // The same order in which the printed program lays down its text: the tail comes last, after
  // both strings.
  built.program_text = layout.opening + built.texts.x + layout.joint + built.texts.f + layout.tail;

  const ProgramRun run = run_program_logic(built.texts, clock);
  built.source = run.printed;
  check_program(built.source, built.program_text, program.pieces, layout, clock,
                "the generated program", every_clock_value);
  return built;
}

BuiltProgram build_program(const Picture& picture, const ReadableLogic& logic, long clock,
                           const LayoutOptions& options) {
  return finish_program(lay_out_logic(picture, logic, options), clock);
}

}  // namespace portrait
