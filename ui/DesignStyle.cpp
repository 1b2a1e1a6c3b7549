#include "DesignStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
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

// The application's style, drawing the controls at the design's sizes.
class DesignStyle : public QProxyStyle {
public:
    // Without a base style the proxy takes the one the application would
    // have: the desktop's, or the one the user named with -style.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    DesignStyle()
        : frameLinesThroughCaptions_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive)
                                     == 0)
    {
    }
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

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Fusion before Qt 6.8 draws a frame as its caption above the box, and
    // the box from an image whose line is its second row, the row below the
    // caption. This draws the same image up to the caption's middle, cut
    // where the caption is, and the caption 8 px in from the left, as the
    // Windows style does. Frames with a check box it leaves to Fusion.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!frameLinesThroughCaptions_ || control != CC_GroupBox || !frame || frame->text.isEmpty()
            || (frame->subControls & (SC_GroupBoxFrame | SC_GroupBoxCheckBox)) != SC_GroupBoxFrame) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(CC_GroupBox, frame, SC_GroupBoxLabel, widget);
        QRect box = frame->rect;
        box.setTop(caption.center().y() - 1);
        // The gap for the caption goes down to the line's shading only: the
        // box's faint tint stays under the caption.
        QRect gap = caption.adjusted(-2, 0, 2, 0);
        gap.setBottom(box.top() + 2);
        painter->save();
        painter->setClipRegion(QRegion(frame->rect).subtracted(gap));
        qDrawBorderPixmap(painter, box, QMargins(6, 6, 6, 6), boxImage_);
        painter->restore();

        QStyleOptionGroupBox captionOnly = *frame;
        captionOnly.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &captionOnly, painter, widget);
    }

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
    static constexpr int CaptionInset = 8;
    bool frameLinesThroughCaptions_ = false;
    const QPixmap boxImage_{QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")};
#endif
};

} // namespace

void UseDesignStyle()
{
    QApplication::setStyle(new DesignStyle);
}
