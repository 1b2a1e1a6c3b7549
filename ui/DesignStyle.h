// The window is laid out in pixels for the Windows style: edits 21 px tall,
// and titled frames with their top line through the middle of the caption,
// the caption breaking it, the content just below. Other styles draw some
// controls so only when they are larger, or draw them otherwise.
#pragma once

// Has the application's style, the one the desktop or -style asks for, draw
// the controls at the sizes the design gives them:
// - a line edit shorter than the style's own, which some styles then draw
//   without a frame (Breeze, Oxygen), is drawn as the style's edit of
//   ordinary height with rows taken out of its middle, its text inside the
//   frame;
// - titled frames, where the style puts the caption above the line (Fusion
//   before Qt 6.8), which then runs through the first row of the content,
//   with the line through the caption.
// Any other control, and every control in a style whose edits fit, is drawn
// by the style as it is. Call before the first window is made.
void UseDesignStyle();
