#include "DesignFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace {

// The size a label that does not wrap takes for its text, as its size hint
// gives it for plain text without margin, indent or frame, from one layout
// of the text: the hint lays the text out three times, for its minimum sizes
// too, and where it does not wrap each time alike.
QSize labelTextSize(const QLabel& label)
{
    label.ensurePolished();
    const Qt::Alignment flags = label.alignment() & ~(Qt::AlignHCenter | Qt::AlignVCenter);
    return label.fontMetrics().boundingRect(QRect(), int(flags), label.text()).size();
}

// A control of the design and, where that does not depend on its box, the
// size of its caption's text: the font keeps its size whatever the factor,
// so the text is measured once for all the factors tried.
struct Control {
    const QWidget* widget;
    QSizeF text;
};

Control measured(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap())
        return {widget, labelTextSize(*label)};
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QFontMetricsF metrics(button->font(), button);
        return {widget, {metrics.horizontalAdvance(button->text()), metrics.height()}};
    }
    return {widget, {}};
}

// Whether a control's caption reads whole in a box of the given size: in the
// control's own font, inside what its style leaves for text.
bool captionFits(const Control& control, const QSize& size)
{
    const QRect box(QPoint(), size);
    if (const auto* label = qobject_cast<const QLabel*>(control.widget))
        return box.contains(label->fontMetrics().boundingRect(box, int(label->alignment()) | Qt::TextWordWrap,
                                                              label->text()));
    if (const auto* button = qobject_cast<const QAbstractButton*>(control.widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = box;
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(button)
            ? QStyle::SE_RadioButtonContents
            : QStyle::SE_PushButtonContents;
        const QRect text = button->style()->subElementRect(contents, &option, button);
        return control.text.width() <= text.width() && control.text.height() <= text.height();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control.widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.rect = box;
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return box.contains(
            frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame));
    }
    return true; // the edits carry no caption
}

bool captionsFit(const QList<Control>& controls, double factor)
{
    return std::ranges::all_of(controls, [&](const Control& control) {
        const QRect box = Scaled(control.widget->geometry(), factor);
        const auto* label = qobject_cast<const QLabel*>(control.widget);
        if (!label || label->wordWrap())
            return captionFits(control, box.size());
        // A label that sizes itself to its text has to stay inside its parent
        // and clear of the controls the design keeps it apart from.
        const QRect text(box.topLeft(), control.text.toSize());
        const QWidget* parent = label->parentWidget();
        if (!Scaled(parent->rect(), factor).contains(text))
            return false;
        const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return std::ranges::none_of(siblings, [&](const QWidget* sibling) {
            return !sibling->geometry().intersects(label->geometry())
                && Scaled(sibling->geometry(), factor).intersects(text);
        });
    });
}

} // namespace

QRect Scaled(const QRect& rect, double factor)
{
    const auto at = [factor](int edge) { return int(std::lround(edge * factor)); };
    return {QPoint(at(rect.left()), at(rect.top())),
            QPoint(at(rect.right() + 1) - 1, at(rect.bottom() + 1) - 1)};
}

QSize Scaled(const QSize& size, double factor)
{
    return Scaled(QRect(QPoint(), size), factor).size();
}

double FittingScale(const QWidget& window)
{
    // The steps are searched by doubling, then halving, as each try lays out
    // the texts that wrap and the frames' captions again.
    QList<Control> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        controls.append(measured(widget));
    const double step = 1.0 / window.width();
    const auto fitsAt = [&controls, step](int steps) { return captionsFit(controls, 1 + steps * step); };
    if (fitsAt(0))
        return 1;
    int tooFew = 0;
    int enough = 1;
    while (!fitsAt(enough)) {
        tooFew = enough;
        enough *= 2;
    }
    while (enough - tooFew > 1) {
        const int middle = (tooFew + enough) / 2;
        (fitsAt(middle) ? enough : tooFew) = middle;
    }
    return 1 + enough * step;
}

void ScaleDesign(QWidget& window, double factor)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        control->setGeometry(Scaled(control->geometry(), factor));
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap())
            label->resize(labelTextSize(*label));
    }
    window.resize(Scaled(window.size(), factor));
}

QPoint PlacedOnScreen(const QRect& frame, const QRect& available)
{
    return {std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())),
            std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()))};
}
