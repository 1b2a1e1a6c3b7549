#include "FrameLines.h"

#include <QApplication>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

namespace {

// Fusion draws a frame as its caption above the box, and the box from an image
// whose line is its second row, the row below the caption. This style draws
// the same image up to the caption's middle, cut where the caption is, and
// the caption 8 px in from the left, as the Windows style does. Frames with a
// check box it leaves to Fusion.
class FrameLineThroughCaptionStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !frame || frame->text.isEmpty()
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
        if (control == CC_GroupBox && subControl == SC_GroupBoxLabel && frame
            && !(frame->subControls & SC_GroupBoxCheckBox) && frame->direction == Qt::LeftToRight
            && (frame->textAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            rect.translate(CaptionInset, 0);
        return rect;
    }

private:
    static constexpr int CaptionInset = 8;
    const QPixmap boxImage_{QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")};
};

} // namespace
#endif

void DrawFrameLinesThroughCaptions()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Without a base style the proxy takes the one the application would
    // have: the desktop's, or the one the user named with -style.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new FrameLineThroughCaptionStyle);
#endif
}
