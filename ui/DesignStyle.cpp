#include "DesignStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QtGlobal>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The height the style gives a line edit of its font, or 0 for other
// controls.
int ordinaryEditHeight(const QWidget* widget)
{
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit ? edit->sizeHint().height() : 0;
}

// How far a frame's caption, in the given box, moves up to leave a clear row
// between its text, centred in the box, and the highest of the frame's
// children; never above the frame's top.
int captionRaise(const QRect& caption, const QFontMetrics& metrics, const QWidget* frame)
{
    if (!frame)
        return 0;
    int contentTop = frame->height();
    for (const QObject* child : frame->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            contentTop = std::min(contentTop, widget->y());
    }
    const int textBottom = caption.top() + (caption.height() + metrics.height()) / 2 - 1;
    return std::clamp(textBottom - (contentTop - 2), 0, std::max(0, caption.top()));
}

// The application's style, drawing the controls at the design's sizes.
class DesignStyle : public QProxyStyle {
public:
    // Over the style the application object made as it started (the
    // desktop's, or the one the user named with -style), not a second one.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    explicit DesignStyle(QStyle* base)
        : QProxyStyle(base),
          frameLinesThroughCaptions_(base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
    { }
#else
    using QProxyStyle::QProxyStyle;
#endif

    // A short edit: the style's edit of ordinary height, drawn on its own,
    // its top half and its bottom half put together. Only the middle rows
    // of its face go, so frame, focus mark and corners stay as the style
    // draws them.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const int ordinary = element == PE_PanelLineEdit && frame ? ordinaryEditHeight(widget) : 0;
        const QRect rect = option->rect;
        if (rect.height() >= ordinary || rect.isEmpty()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap tall((QSizeF(rect.width(), ordinary) * ratio).toSize());
        tall.setDevicePixelRatio(ratio);
        tall.fill(Qt::transparent);
        QStyleOptionFrame tallOption = *frame;
        tallOption.rect = QRect(0, 0, rect.width(), ordinary);
        {
            QPainter tallPainter(&tall);
            QProxyStyle::drawPrimitive(element, &tallOption, &tallPainter, widget);
        }
        const int top = rect.height() / 2;
        const int bottom = rect.height() - top;
        painter->drawPixmap(QRectF(rect.left(), rect.top(), rect.width(), top), tall,
                            QRectF(0, 0, rect.width() * ratio, top * ratio));
        painter->drawPixmap(QRectF(rect.left(), rect.top() + top, rect.width(), bottom), tall,
                            QRectF(0, (ordinary - bottom) * ratio, rect.width() * ratio, bottom * ratio));
    }

    // A short edit's text: inside the frame as far in from the sides as in
    // the ordinary edit, and from top and bottom as far as its line leaves
    // room for.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        const int ordinary = element == SE_LineEditContents && frame ? ordinaryEditHeight(widget) : 0;
        const QRect rect = option->rect;
        if (rect.height() >= ordinary)
            return QProxyStyle::subElementRect(element, option, widget);
        QStyleOptionFrame tallOption = *frame;
        tallOption.rect.setHeight(ordinary);
        const QRect tallText = QProxyStyle::subElementRect(element, &tallOption, widget);
        const int room = std::max(0, (rect.height() - option->fontMetrics.height()) / 2);
        return rect.adjusted(tallText.left() - rect.left(), std::min(room, tallText.top() - rect.top()),
                             tallText.right() - rect.right(),
                             -std::min(room, tallOption.rect.bottom() - tallText.bottom()));
    }

    // An option button no wider than its style asks for: drawn as in that
    // width and a pixel more, for the fraction that text takes beyond it
    // on a scaled screen, as far as the button reaches. So a style that
    // keeps a margin after the caption (Kvantum) does not cut it short.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const auto* radioButton = qobject_cast<const QRadioButton*>(widget);
        const int asked
            = element == CE_RadioButton && button && radioButton ? radioButton->sizeHint().width() : 0;
        if (option->rect.width() > asked || option->direction != Qt::LeftToRight) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton wide = *button;
        wide.rect.setWidth(asked + 1);
        painter->save();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        QProxyStyle::drawControl(element, &wide, painter, widget);
        painter->restore();
    }

    // A titled frame whose caption would come closer to the frame's content
    // than a clear row (Breeze puts it lower than the Windows style does):
    // the frame as the style draws it, the caption moved up.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame || frame->text.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        if (frameLinesThroughCaptions_
            && (frame->subControls & (SC_GroupBoxFrame | SC_GroupBoxCheckBox)) == SC_GroupBoxFrame) {
            drawFrameLineThroughCaption(*frame, painter, widget);
            return;
        }
#endif
        const QRect caption = subControlRect(CC_GroupBox, frame, SC_GroupBoxLabel, widget);
        const int raise = captionRaise(caption, frame->fontMetrics, widget);
        if (raise == 0) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionGroupBox frameOnly = *frame;
        frameOnly.subControls &= ~(SC_GroupBoxLabel | SC_GroupBoxCheckBox);
        QProxyStyle::drawComplexControl(control, &frameOnly, painter, widget);
        QStyleOptionGroupBox captionOnly = *frame;
        captionOnly.subControls &= ~SC_GroupBoxFrame;
        painter->save();
        painter->translate(0, -raise);
        QProxyStyle::drawComplexControl(control, &captionOnly, painter, widget);
        painter->restore();
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The caption 8 px in from the left, as the Windows style puts it.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (frameLinesThroughCaptions_ && control == CC_GroupBox && subControl == SC_GroupBoxLabel && frame
            && !(frame->subControls & SC_GroupBoxCheckBox) && frame->direction == Qt::LeftToRight
            && (frame->textAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            rect.translate(CaptionInset, 0);
        return rect;
    }

private:
    // Fusion before Qt 6.8 draws a frame as its caption above the box, and
    // the box from an image whose line is its second row, the row below the
    // caption. This draws the same image up to the caption's middle, cut
    // where the caption is, then the caption. Frames with a check box it
    // leaves to Fusion.
    void drawFrameLineThroughCaption(const QStyleOptionGroupBox& frame, QPainter* painter,
                                     const QWidget* widget) const
    {
        const QRect caption = subControlRect(CC_GroupBox, &frame, SC_GroupBoxLabel, widget);
        QRect box = frame.rect;
        box.setTop(caption.center().y() - 1);
        // The gap for the caption goes down to the line's shading only: the
        // box's faint tint stays under the caption.
        QRect gap = caption.adjusted(-2, 0, 2, 0);
        gap.setBottom(box.top() + 2);
        painter->save();
        painter->setClipRegion(QRegion(frame.rect).subtracted(gap));
        // Read as Fusion reads it, at the first frame drawn (the pixmap cache
        // keeps it): before the window is shown it would be the first image
        // read, and that looks through every image format plugin installed.
        qDrawBorderPixmap(
            painter, box, QMargins(6, 6, 6, 6),
            QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
        painter->restore();

        QStyleOptionGroupBox captionOnly = frame;
        captionOnly.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(CC_GroupBox, &captionOnly, painter, widget);
    }

    static constexpr int CaptionInset = 8;
    const bool frameLinesThroughCaptions_;
#endif
};

} // namespace

void UseDesignStyle()
{
    QApplication::setStyle(new DesignStyle(QApplication::style()));
}
