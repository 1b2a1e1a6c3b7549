// The window on the font it gets and at the scale it runs at: CTest runs this
// for Tahoma's metrics, for wider families and for several scales, and names
// the family the desktop should give for "Tahoma" in LOTTOPREIS_FAMILY.
#include "Application.h"
#include "CaptionRects.h"
#include "Design.h"
#include "ReadingOrder.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Room left around a control's caption, in pixels; negative where it is cut.
double captionRoom(const QWidget* control)
{
    const QRect box = control->rect();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (!label->wordWrap())
            return label->width() - QFontMetricsF(label->font()).horizontalAdvance(label->text());
        const QRect text = label->fontMetrics().boundingRect(
            box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
        return std::min(box.width() - text.width(), box.height() - text.height());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QRect text = captionRect(button);
        const QFontMetricsF metrics(button->font());
        return std::min(text.width() - metrics.horizontalAdvance(button->text()),
                        text.height() - metrics.height());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        const QRect title = captionRect(frame);
        return std::min({title.left(), box.right() - title.right(), title.top()});
    }
    return 0; // the edits carry no caption
}

// How far a pixel is from the background, in the channel that differs most.
int distance(QRgb pixel, QRgb background)
{
    return std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                     std::abs(qBlue(pixel) - qBlue(background))});
}

// A pixel drawn on the background. Fusion's frame line is faint: 27 levels
// off a light window and 12 off a dark one, the tint inside the frame 3.
constexpr int Visible = 6;

// The first and last device pixel row of a titled frame's top line in the
// picture of its window. A row's strength is how far nearly all of it, the
// width between the caption and the rounded corner, stands out; the line is
// the first run of rows that stand out, narrowed to those at least half as
// strong as its strongest: Fusion shades the row below its line faintly, and
// at fractional scales the line spreads over two or three rows. -1 where
// there is no line.
std::pair<int, int> topLine(const QImage& picture, const QGroupBox& frame, QRgb background)
{
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption
        = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    const double ratio = picture.devicePixelRatio();
    const QPoint origin = frame.mapTo(frame.window(), QPoint());
    const int left = int(std::ceil((origin.x() + caption.right() + 2) * ratio));
    const int right = int((origin.x() + frame.width() - 8) * ratio);
    const int top = int(std::ceil(origin.y() * ratio));
    const int bottom = int((origin.y() + frame.height() / 2.0) * ratio);
    const auto strength = [&](int y) {
        std::vector<int> distances;
        for (int x = left; x <= right; ++x)
            distances.push_back(distance(picture.pixel(x, y), background));
        const auto tenth = distances.begin() + std::ptrdiff_t(distances.size() / 10);
        std::nth_element(distances.begin(), tenth, distances.end());
        return *tenth;
    };
    std::vector<int> run; // the strengths of the first rows that stand out
    int runTop = -1;
    for (int y = top; y <= bottom; ++y) {
        const int rowStrength = strength(y);
        if (rowStrength >= Visible) {
            if (run.empty())
                runTop = y;
            run.push_back(rowStrength);
        } else if (!run.empty()) {
            break;
        }
    }
    if (run.empty())
        return {-1, -1};
    const int peak = std::ranges::max(run);
    const auto strong = [peak](int s) { return 2 * s >= peak; };
    const auto first = std::ranges::find_if(run, strong);
    const auto last = std::ranges::find_if(run.rbegin(), run.rend(), strong);
    return {runTop + int(first - run.begin()), runTop + int(run.rend() - last) - 1};
}

// The first device pixel row, in its window, on which a control draws: its
// own picture, without the frame it sits in.
int firstDrawnRow(QWidget& control)
{
    const QImage picture = control.grab().toImage();
    const QRgb background = control.palette().color(control.backgroundRole()).rgb();
    const int top
        = int(std::lround(control.mapTo(control.window(), QPoint()).y() * picture.devicePixelRatio()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (distance(picture.pixel(x, y), background) >= Visible)
                return top + y;
        }
    }
    return -1;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fontIsTheOneTheDesktopGives();
    void styleIsTheOneAskedFor();
    void captionsReadWhole();
    void controlsKeepApartAndInside();
    void designScalesByOneFactor();
    void labelsTakeTheSizeTheirTextAsks();
    void windowStaysOnTheScreen();
    void readingOrderFollowsTheScreen();
    void frameLinesClearTheirContent_data();
    void frameLinesClearTheirContent();

private:
    QWidget* control(const char* name) const { return window_->findChild<QWidget*>(QLatin1String(name)); }
    // Tahoma in the styles the design was drawn for, which keep it to the
    // pixel; Qt's Windows 11 style leaves a caption less room, and the window
    // grows as far as its captions need, as for a wider family.
    bool designedMetrics() const
    {
        return QFontInfo(window_->font()).family() == QLatin1String("Tahoma")
            && styleName().compare(QLatin1String("windows11"), Qt::CaseInsensitive) != 0;
    }
    // The style Qt picked, under the program's proxy, which draws with it.
    static QString styleName()
    {
        const QStyle* style = QApplication::style();
        if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
            style = proxy->baseStyle();
        return style->name();
    }

    TForm1* window_ = nullptr;
};

void TestLayout::init()
{
    window_ = new TForm1;
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestLayout::cleanup()
{
    delete window_;
    window_ = nullptr;
}

void TestLayout::fontIsTheOneTheDesktopGives()
{
    QCOMPARE(QFontInfo(window_->font()).family(), qEnvironmentVariable("LOTTOPREIS_FAMILY"));
}

void TestLayout::styleIsTheOneAskedFor()
{
    // CTest asks for a style with -style and names it in LOTTOPREIS_STYLE;
    // Qt takes the desktop's where it has none of that name.
    const QString asked = qEnvironmentVariable("LOTTOPREIS_STYLE");
    if (asked.isEmpty())
        QSKIP("no style asked for");
    QCOMPARE(styleName(), asked);
}

void TestLayout::captionsReadWhole()
{
    // With the scale chosen as small as it can be, some caption is tight.
    double tightest = 1e9;
    for (const DesignedControl& designed : designedControls()) {
        const double room = captionRoom(control(designed.name));
        QVERIFY2(room >= 0, qPrintable(QStringLiteral("%1 is cut by %2 px").arg(designed.name).arg(-room)));
        if (designed.className != QLatin1String("QLineEdit"))
            tightest = std::min(tightest, room);
    }
    if (window_->frameGeometry().width() > 406)
        QVERIFY2(tightest < 2, qPrintable(QStringLiteral("every caption has %1 px to spare").arg(tightest)));
}

void TestLayout::controlsKeepApartAndInside()
{
    const auto& design = designedControls();
    for (const DesignedControl& a : design) {
        const QWidget* widget = control(a.name);
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), a.name);
        for (const DesignedControl& b : design) {
            if (&a == &b || qstrcmp(a.parent, b.parent) != 0 || a.geometry.intersects(b.geometry))
                continue;
            QVERIFY2(!widget->geometry().intersects(control(b.name)->geometry()),
                     qPrintable(QStringLiteral("%1 runs into %2").arg(a.name, b.name)));
        }
    }
}

void TestLayout::designScalesByOneFactor()
{
    // The outer bounds scale too; this platform draws no frame.
    const double factor = window_->frameGeometry().width() / 406.0;
    if (designedMetrics())
        QCOMPARE(factor, 1.0);
    else
        QVERIFY2(factor >= 1, qPrintable(QString::number(factor)));
    const auto near
        = [factor](int designed, int actual) { return std::abs(designed * factor - actual) <= 1; };
    for (const DesignedControl& designed : designedControls()) {
        const QRect geometry = control(designed.name)->geometry();
        const QRect& g = designed.geometry;
        if (designedMetrics()) {
            QCOMPARE(geometry.topLeft(), g.topLeft());
            if (!designed.sizesToText)
                QCOMPARE(geometry.size(), g.size());
            continue;
        }
        QVERIFY2(near(g.left(), geometry.left()) && near(g.top(), geometry.top()), designed.name);
        if (!designed.sizesToText) {
            QVERIFY2(near(g.right() + 1, geometry.right() + 1) && near(g.bottom() + 1, geometry.bottom() + 1),
                     designed.name);
        }
    }
    QVERIFY(near(361, window_->frameGeometry().height()));
}

// The program measures a label that sizes itself to its text on its own:
// the size is still the one Qt's label asks for, in each font and at each
// scale.
void TestLayout::labelsTakeTheSizeTheirTextAsks()
{
    for (const DesignedControl& designed : designedControls()) {
        const QWidget* widget = control(designed.name);
        if (designed.sizesToText)
            QVERIFY2(widget->size() == widget->sizeHint(),
                     qPrintable(QStringLiteral("%1: %2 x %3, asks for %4 x %5")
                                    .arg(designed.name)
                                    .arg(widget->width())
                                    .arg(widget->height())
                                    .arg(widget->sizeHint().width())
                                    .arg(widget->sizeHint().height())));
    }
}

void TestLayout::windowStaysOnTheScreen()
{
    const QRect available = window_->screen()->availableGeometry();
    const QRect frame = window_->frameGeometry();
    const auto verifyAxis = [](int start, int length, int designedStart, int screenStart, int screenLength) {
        if (length > screenLength)
            QCOMPARE(start, screenStart); // the title bar and the top left corner on the screen
        else if (designedStart + length <= screenStart + screenLength)
            QCOMPARE(start, designedStart); // where the design puts it
        else
            QCOMPARE(start, screenStart + screenLength - length); // moved in just enough
    };
    verifyAxis(frame.left(), frame.width(), 192, available.left(), available.width());
    verifyAxis(frame.top(), frame.height(), 114, available.top(), available.height());
}

void TestLayout::readingOrderFollowsTheScreen()
{
    // Screen readers meet the controls where the eye does, whatever the font
    // and the scale made of the design.
    QStringList order;
    collectReadingOrder(QAccessible::queryAccessibleInterface(window_), order);
    if (!QTest::currentTestFailed())
        QCOMPARE(order, designedReadingOrder());
}

void TestLayout::frameLinesClearTheirContent_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    // Adwaita's dark palette as Qt's GTK theme reads it.
    QPalette dark = QApplication::style()->standardPalette();
    for (const auto role : {QPalette::Window, QPalette::Button})
        dark.setColor(role, QColor(0x32, 0x32, 0x32));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    QTest::newRow("dark") << dark;
}

// What a titled frame holds is drawn below its top line, a clear row between,
// in a light and a dark palette.
void TestLayout::frameLinesClearTheirContent()
{
    QFETCH(QPalette, palette);
    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    QApplication::setPalette(palette);
    QCoreApplication::processEvents(); // the widgets hear of it from the event loop
    const QImage picture = window_->grab().toImage();
    const QRgb background = window_->palette().color(QPalette::Window).rgb();
    for (const QGroupBox* frame : window_->findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty())
            continue;
        const auto [lineTop, lineBottom] = topLine(picture, *frame, background);
        QVERIFY2(lineTop != -1, qPrintable(frame->objectName() + QStringLiteral(" has no top line")));
        for (QWidget* content : frame->findChildren<QWidget*>()) {
            const int drawn = firstDrawnRow(*content);
            QVERIFY2(drawn > lineBottom + 1,
                     qPrintable(QStringLiteral("%1 begins on row %2, the top line of %3 takes rows %4 to %5")
                                    .arg(content->objectName())
                                    .arg(drawn)
                                    .arg(frame->objectName())
                                    .arg(lineTop)
                                    .arg(lineBottom)));
        }
    }
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Layout.moc"
