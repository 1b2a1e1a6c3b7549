#include "DesignFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace {

// Whether a control's caption reads whole in a box of the given size: in the
// control's own font, inside what its style leaves for text.
bool captionFits(const QWidget* control, const QSize& size)
{
    const QRect box(QPoint(), size);
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return box.contains(label->fontMetrics().boundingRect(box, int(label->alignment()) | Qt::TextWordWrap,
                                                              label->text()));
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = box;
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(button)
            ? QStyle::SE_RadioButtonContents
            : QStyle::SE_PushButtonContents;
        const QRect text = button->style()->subElementRect(contents, &option, button);
        const QFontMetricsF metrics(button->font(), button);
        return metrics.horizontalAdvance(button->text()) <= text.width() && metrics.height() <= text.height();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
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

bool captionsFit(const QWidget& window, double factor)
{
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    return std::ranges::all_of(controls, [&](const QWidget* control) {
        const QRect box = Scaled(control->geometry(), factor);
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label || label->wordWrap())
            return captionFits(control, box.size());
        // A label that sizes itself to its text has to stay inside its parent
        // and clear of the controls the design keeps it apart from.
        const QRect text(box.topLeft(), label->sizeHint());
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
    // the text.
    const double step = 1.0 / window.width();
    const auto fitsAt = [&window, step](int steps) { return captionsFit(window, 1 + steps * step); };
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
            label->adjustSize();
    }
    window.resize(Scaled(window.size(), factor));
}

QPoint PlacedOnScreen(const QRect& frame, const QRect& available)
{
    return {std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())),
            std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()))};
}
