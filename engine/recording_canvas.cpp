/*
 * Plays a stored list of primitives back as drawing calls, setting the canvas state each one was
 * recorded under before the call that draws it.
 */
#include "engine/recording_canvas.h"

namespace soraz {

void Replay(const std::vector<Primitive>& primitives, Canvas& canvas) {
  for (const Primitive& p : primitives) {
    // The drawing calls below take no stroke or text size, so both must be on the canvas first.
    canvas.SetStroke(p.stroke);
    canvas.SetTextSize(p.text_size);
    // There is no default: a kind without a case here would draw nothing.
    switch (p.kind) {
      case Primitive::Kind::Line:
        canvas.Line(p.a, p.b, p.c, p.d, p.colour);
        break;
      case Primitive::Kind::Circle:
        canvas.Circle(p.a, p.b, p.c, p.colour);
        break;
      case Primitive::Kind::Arc:
        canvas.Arc(p.a, p.b, p.c, p.start, p.end, p.radius_at_start, p.radius_at_end, p.colour);
        break;
      case Primitive::Kind::FilledBox:
        canvas.FillBox(p.a, p.b, p.c, p.d, p.colour);
        break;
      case Primitive::Kind::Text:
        // Unlike the shapes, text calls take no colour argument; it goes through the fore colour.
        canvas.SetForeColour(p.colour);
        canvas.Text(p.a, p.b, p.text);
        break;
      case Primitive::Kind::TextBox:
        canvas.SetForeColour(p.colour);
        canvas.TextInBox(p.a, p.b, p.c, p.d, p.text, p.align);
        break;
      case Primitive::Kind::Clear:
        canvas.Clear();
        break;
    }
  }
}

}  // namespace soraz
