#include "Colours.h"

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear
            = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LinkColour(const QPalette& palette)
{
    constexpr double Readable = 4.5; // WCAG AA for text
    const QColor background = palette.color(QPalette::Window);
    const QColor blue(Qt::blue);
    if (Contrast(blue, background) >= Readable)
        return blue;
    if (Contrast(palette.color(QPalette::Link), background) >= Readable)
        return palette.color(QPalette::Link);
    // Either white or black reads at 4.58 or more on any background.
    const QColor end = Contrast(Qt::white, background) > Contrast(Qt::black, background) ? QColor(Qt::white)
                                                                                         : QColor(Qt::black);
    constexpr int Steps = 20;
    for (int step = 1; step < Steps; ++step) {
        const double t = double(step) / Steps;
        const QColor mixed = QColor::fromRgbF(float(blue.redF() + t * (end.redF() - blue.redF())),
                                              float(blue.greenF() + t * (end.greenF() - blue.greenF())),
                                              float(blue.blueF() + t * (end.blueF() - blue.blueF())));
        if (Contrast(mixed, background) >= Readable)
            return mixed;
    }
    return end;
}
