// The window in the widget style the desktop or the user asks for: CTest runs
// this for each style that is installed, with its light and dark schemes, at
// several scales, and names the style in LOTTOPREIS_STYLE. It checks the
// pictures the style draws: the edits framed as the style frames an edit of
// ordinary height, their text inside the frame, what a titled frame holds
// clear of its caption and lines, and every text readable on its background.
#include "Application.h"
#include "CaptionRects.h"
#include "Colours.h"
#include "Unit1.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// How far a pixel is from another, in the channel that differs most.
int distance(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A pixel drawn on a background: Fusion's faint frame line is 12 levels off
// a dark window, the tint inside its frames 3.
constexpr int Visible = 6;
// A pixel of text, which stands out from its background by far more.
constexpr int Distinct = 64;

QColor windowColour(const QWidget& control)
{
    return control.window()->palette().color(QPalette::Window);
}

// What a control draws, its children with it or not, on the given colour,
// in device pixels.
QImage picture(QWidget& control, const QColor& background, QWidget::RenderFlags flags = QWidget::DrawChildren)
{
    const qreal ratio = control.window()->devicePixelRatio();
    QImage image((QSizeF(control.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    control.render(&image, QPoint(), QRegion(), flags);
    return image;
}

// A rectangle in a control, in device pixels of its window's picture.
QRect inWindow(const QWidget& control, const QRect& rect, qreal ratio)
{
    const QRectF logical(QPointF(control.mapTo(control.window(), rect.topLeft())), QSizeF(rect.size()));
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}

// How well an edit's border stands out from the window: the contrast to it
// of the most distinct pixel in the outer 3 px at the middle of each side,
// the weakest side's.
double borderContrast(const QImage& edit, const QColor& window)
{
    const int band = int(std::ceil(3 * edit.devicePixelRatio()));
    const int middleX = edit.width() / 2;
    const int middleY = edit.height() / 2;
    double weakest = 21;
    const auto side = [&](auto pixelAt) {
        double strongest = 1;
        for (int i = 0; i < band; ++i)
            strongest = std::max(strongest, Contrast(pixelAt(i), window));
        weakest = std::min(weakest, strongest);
    };
    side([&](int i) { return edit.pixelColor(middleX, i); });
    side([&](int i) { return edit.pixelColor(middleX, edit.height() - 1 - i); });
    side([&](int i) { return edit.pixelColor(i, middleY); });
    side([&](int i) { return edit.pixelColor(edit.width() - 1 - i, middleY); });
    return weakest;
}

// The contrast of a region's text to its background: the region's most
// frequent colour against the one, in three pixels or more, that stands out
// most from it.
double textContrast(const QImage& image, const QRect& region)
{
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 3)
            best = std::max(best, Contrast(QColor(it.key()), QColor(background)));
    }
    return best;
}

// Where a control's text is drawn, in the control.
QRect textRect(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return captionRect(button);
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return captionRect(frame);
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    }
    return control->rect();
}

} // namespace

class TestStyles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void styleIsTheOneAsked();
    void editsFramedAsOrdinaryEdits_data();
    void editsFramedAsOrdinaryEdits();
    void framesHoldTheirContentClear();
    void optionCaptionsWhole();
    void labelsTakeTheSizeTheirTextAsks();
    void textsRead();

private:
    template <typename Widget = QWidget> Widget* control(const char* name) const
    {
        return window_->findChild<Widget*>(QLatin1String(name));
    }

    TForm1* window_ = nullptr;
};

// A price worked out, the focus moved on to the button (some styles take no
// focus on a click): both edits hold text, neither the focus.
void TestStyles::init()
{
    // A style that cannot draw what it is asked says so on standard error.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    window_ = new TForm1;
    window_->show();
    // On X11 without a window manager nothing else activates it.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QTest::keyClicks(control("Edit1"), QStringLiteral("31"));
    QTest::mouseClick(control("RadioButton8"), Qt::LeftButton);
    QTest::mouseClick(control("Button1"), Qt::LeftButton);
    QVERIFY(!control<QLineEdit>("Edit2")->text().isEmpty());
    for (int tab = 0; tab < 3 && window_->focusWidget() != control("Button1"); ++tab)
        QTest::keyClick(window_->focusWidget(), Qt::Key_Tab);
    QCOMPARE(window_->focusWidget(), control("Button1"));
    // The pointer off every control, in the window's bottom right corner.
    QTest::mouseMove(window_, QPoint(window_->width() - 1, window_->height() - 1));
    // Some styles fade the focus and hover marks in and out, starting when
    // they draw the change: the window is pictured once it stays the same
    // for half a second.
    QImage before = window_->grab().toImage();
    bool settled = false;
    for (int tries = 0; tries < 20 && !settled; ++tries) {
        QTest::qWait(500);
        QImage after = window_->grab().toImage();
        settled = after == before;
        before = std::move(after);
    }
    QVERIFY2(settled, "the window keeps changing");
}

void TestStyles::cleanup()
{
    const QString folder = qEnvironmentVariable("LOTTOPREIS_STYLE_PICTURES");
    if (!folder.isEmpty() && QTest::currentTestFunction() == QLatin1String("textsRead"))
        window_->grab().save(folder + u'/' + qEnvironmentVariable("LOTTOPREIS_STYLE_PICTURE")
                             + QStringLiteral(".png"));
    delete window_;
    window_ = nullptr;
}

// The desktop's or the user's choice, not one the program puts in its place.
void TestStyles::styleIsTheOneAsked()
{
    const QStyle* style = window_->style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    QCOMPARE(style->name().toLower(), qEnvironmentVariable("LOTTOPREIS_STYLE").toLower());
}

void TestStyles::editsFramedAsOrdinaryEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("count") << QStringLiteral("Edit1");
    QTest::newRow("price") << QStringLiteral("Edit2");
}

// An edit's border stands out from the window as far as that of the style's
// edit of ordinary height, drawn beside it, and its text is inside it.
void TestStyles::editsFramedAsOrdinaryEdits()
{
    QFETCH(QString, name);
    auto* edit = control<QLineEdit>(qPrintable(name));
    const QColor window = windowColour(*edit);
    QLineEdit ordinary(edit->text(), window_);
    ordinary.setGeometry(edit->x(), edit->y(), edit->width(), ordinary.sizeHint().height());
    const double border = borderContrast(picture(*edit, window), window);
    const double ordinaryBorder = borderContrast(picture(ordinary, window), window);
    QVERIFY2(border >= ordinaryBorder - 0.01,
             qPrintable(QStringLiteral("the border reads at %1 : 1, an ordinary edit's at %2 : 1")
                            .arg(border, 0, 'f', 2)
                            .arg(ordinaryBorder, 0, 'f', 2)));

    // The text is what the edit draws beyond an empty twin in its place,
    // where it stands out clearly. It keeps 3 px from the edit's top and
    // bottom: the frame's line and a clear row.
    QLineEdit twin(window_);
    twin.setGeometry(edit->geometry());
    const QImage full = picture(*edit, window);
    const QImage empty = picture(twin, window);
    int textTop = full.height();
    int textBottom = -1;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (distance(full.pixel(x, y), empty.pixel(x, y)) >= Distinct) {
                textTop = std::min(textTop, y);
                textBottom = std::max(textBottom, y);
            }
        }
    }
    QVERIFY2(textBottom != -1, "no text is drawn");
    const int margin = int(std::ceil(3 * full.devicePixelRatio()));
    QVERIFY2(textTop >= margin && textBottom < full.height() - margin,
             qPrintable(QStringLiteral("the text takes rows %1 to %2 of %3")
                            .arg(textTop)
                            .arg(textBottom)
                            .arg(full.height())));
}

// Each titled frame's content starts below everything the frame draws above
// it, its caption and lines, with a clear row between.
void TestStyles::framesHoldTheirContentClear()
{
    for (QGroupBox* frame : window_->findChildren<QGroupBox*>()) {
        const QColor window = windowColour(*frame);
        const QImage bare = picture(*frame, window, QWidget::DrawWindowBackground);
        const qreal ratio = bare.devicePixelRatio();
        const QRgb inside = bare.pixel(bare.width() / 2, bare.height() * 3 / 4);
        for (QWidget* content : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QImage drawn = picture(*content, QColor(inside));
            int firstRow = -1;
            for (int y = 0; y < drawn.height() && firstRow == -1; ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    if (distance(drawn.pixel(x, y), inside) >= Visible) {
                        firstRow = int(std::lround(content->y() * ratio)) + y;
                        break;
                    }
                }
            }
            QVERIFY2(firstRow != -1, qPrintable(content->objectName() + QStringLiteral(" draws nothing")));
            const int left = int(std::lround(content->x() * ratio));
            const int right
                = std::min(bare.width(), int(std::lround((content->x() + content->width()) * ratio)));
            int lastFrameRow = -1;
            for (int y = 0; y < bare.height() / 2; ++y) {
                for (int x = left; x < right; ++x) {
                    if (distance(bare.pixel(x, y), inside) >= Visible) {
                        lastFrameRow = y;
                        break;
                    }
                }
            }
            QVERIFY2(lastFrameRow < firstRow - 1,
                     qPrintable(QStringLiteral("%1 begins on row %2, %3 draws down to row %4")
                                    .arg(content->objectName())
                                    .arg(firstRow)
                                    .arg(frame->objectName())
                                    .arg(lastFrameRow)));
        }
    }
}

// Each option button's caption drawn whole: the same as when the button is
// wider by far, with all the room it could want.
void TestStyles::optionCaptionsWhole()
{
    for (QRadioButton* button : window_->findChildren<QRadioButton*>()) {
        const QColor window = windowColour(*button);
        const QImage drawn = picture(*button, window);
        button->resize(button->width() + 100, button->height());
        const QImage whole = picture(*button, window).copy(QRect(QPoint(), drawn.size()));
        button->resize(button->width() - 100, button->height());
        QVERIFY2(drawn == whole,
                 qPrintable(QStringLiteral("%1 is cut short in %2 px; it asks for %3")
                                .arg(button->objectName())
                                .arg(button->width())
                                .arg(button->sizeHint().width())));
    }
}

// Every caption, label and edit's text, the link among them, at 4.5 : 1 or
// more against what it is drawn on.
// The program measures a label that sizes itself to its text on its own:
// the size is still the one Qt's label asks for in the style, which may
// polish its font.
void TestStyles::labelsTakeTheSizeTheirTextAsks()
{
    const QList<QLabel*> labels = window_->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (!label->wordWrap())
            QVERIFY2(label->size() == label->sizeHint(),
                     qPrintable(QStringLiteral("%1: %2 x %3, asks for %4 x %5")
                                    .arg(label->objectName())
                                    .arg(label->width())
                                    .arg(label->height())
                                    .arg(label->sizeHint().width())
                                    .arg(label->sizeHint().height())));
    }
}

void TestStyles::textsRead()
{
    const QImage shot = window_->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    for (const QWidget* widget : window_->findChildren<QWidget*>()) {
        if (widget == control("Label10"))
            continue; // "Software:" and the link drawn over it: each alone below
        const QRect region = inWindow(*widget, textRect(widget), ratio) & shot.rect();
        const double contrast = textContrast(shot, region);
        QVERIFY2(
            contrast >= 4.5,
            qPrintable(
                QStringLiteral("%1 reads at %2 : 1").arg(widget->objectName()).arg(contrast, 0, 'f', 2)));
    }
    // "Software:", above the link.
    const QWidget* software = control("Label10");
    const QRect above(0, 0, software->width(), control("Label11")->y() - software->y());
    const double contrast = textContrast(shot, inWindow(*software, above, ratio));
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("Label10 reads at %1 : 1").arg(contrast, 0, 'f', 2)));
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestStyles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Styles.moc"
