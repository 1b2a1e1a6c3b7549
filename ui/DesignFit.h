// Fits a window laid out in pixels for one font to the font the desktop
// gives it, and to the screen it opens on.
//
// A window's design is its children, each at its geometry in its parent.
// Labels that do not wrap size themselves to their text; every other
// control keeps its designed size.
#pragma once

#include <QRect>

class QWidget;

// The design scaled by factor. Edges are scaled rather than sizes, each to
// the nearest pixel, so that controls that line up in the design still do.
QRect Scaled(const QRect& rect, double factor);
QSize Scaled(const QSize& size, double factor);

// The smallest factor, 1 or more in steps that widen the window by one pixel,
// at which every caption of the design reads whole in the font it got, the
// window and its children still at their designed geometry. A caption reads
// whole where it fits what the control's style leaves for text; a label that
// sizes itself to its text must also stay inside its parent and clear of the
// siblings that the design keeps it apart from. Controls without a caption
// always fit. A captioned control of no width or height never would, so the
// design must give each one some.
double FittingScale(const QWidget& window);

// Scales the window's size and every child's geometry by factor, then sizes
// the labels that do not wrap to their text.
void ScaleDesign(QWidget& window, double factor);

// The top left corner for a window whose outer bounds, frame included, are
// frame, on a screen whose free area is available: where it is if it fits,
// else moved in just far enough, keeping its size. Wider or taller than the
// area, it starts at the area's left or top edge, so that its top left
// corner and title bar stay on it.
QPoint PlacedOnScreen(const QRect& frame, const QRect& available);
