// Titled frames with their top line through the middle of the caption, the
// caption breaking it, as the Windows style draws them: the window is laid
// out for that, its content just below the caption.
#pragma once

// Has the application's style draw frames so where it puts the caption above
// the line instead (Fusion before Qt 6.8), which then runs through the first
// row of the content. Call before the first window is made.
void DrawFrameLinesThroughCaptions();
