// Colours for text that has to read on the background it is drawn on.
#pragma once

class QColor;
class QPalette;

// WCAG 2's contrast ratio of two colours, from 1 (equal luminance) to 21
// (black on white), the same either way round. Text reads at 4.5 or more.
double Contrast(const QColor& a, const QColor& b);

// The colour of a link on the palette's window colour: blue where blue reads
// on it; otherwise the palette's link colour if that reads, or failing that
// blue taken just far enough towards white (on a dark background) or black
// to read.
QColor LinkColour(const QPalette& palette);
