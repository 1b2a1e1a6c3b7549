// The window on the font it gets and at the scale it runs at: CTest runs this
// for Tahoma's metrics, for wider families and for several scales, and names
// the family the desktop should give for "Tahoma" in LOTTOPREIS_FAMILY.
#include "Application.h"
#include "Design.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <algorithm>
#include <cmath>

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
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect text = button->style()->subElementRect(qobject_cast<const QRadioButton*>(button)
                                                               ? QStyle::SE_RadioButtonContents
                                                               : QStyle::SE_PushButtonContents,
                                                           &option, button);
        const QFontMetricsF metrics(button->font());
        return std::min(text.width() - metrics.horizontalAdvance(button->text()),
                        text.height() - metrics.height());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title
            = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        return std::min({title.left(), box.right() - title.right(), title.top()});
    }
    return 0; // the edits carry no caption
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fontIsTheOneTheDesktopGives();
    void captionsReadWhole();
    void controlsKeepApartAndInside();
    void designScalesByOneFactor();
    void windowStaysOnTheScreen();

private:
    QWidget* control(const char* name) const { return window_->findChild<QWidget*>(QLatin1String(name)); }
    bool tahoma() const { return QFontInfo(window_->font()).family() == QLatin1String("Tahoma"); }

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
    if (tahoma())
        QCOMPARE(factor, 1.0);
    else
        QVERIFY2(factor >= 1, qPrintable(QString::number(factor)));
    const auto near
        = [factor](int designed, int actual) { return std::abs(designed * factor - actual) <= 1; };
    for (const DesignedControl& designed : designedControls()) {
        const QRect geometry = control(designed.name)->geometry();
        const QRect& g = designed.geometry;
        if (tahoma()) {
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

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Layout.moc"
