/*
 * Checks the steps that fit a design given in pixels to the font and the screen at hand. Scaled
 * and PlacedOnScreen are plain arithmetic and are tested with tables of rectangles. FittingScale
 * and ScaleDesign work on widgets, so their tests build small windows that are not shown. How
 * large a text is depends on the font, so those tests take their expectations from sizeHint or
 * keep them loose.
 */
#include "DesignFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <memory>

class TestDesignFit : public QObject {
    Q_OBJECT

private slots:
    void scaled_data();
    void scaled();
    void placedOnScreen_data();
    void placedOnScreen();
    void smallestScaleForALabel_data();
    void smallestScaleForALabel();
    void everyKindOfCaptionCounts_data();
    void everyKindOfCaptionCounts();
    void designScalesByOneFactor();
};

void TestDesignFit::scaled_data()
{
    QTest::addColumn<QRect>("design");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("as designed") << QRect(8, 16, 101, 16) << 1.0 << QRect(8, 16, 101, 16);
    // The edges are rounded, not the size. Left 8.8 becomes 9 and right 109 * 1.1 = 119.9 becomes
    // 120, so the width is 111; top 17.6 becomes 18 and bottom 35.2 becomes 35, so the height is
    // 17.
    QTest::newRow("edges to the nearest pixel") << QRect(8, 16, 101, 16) << 1.1 << QRect(9, 18, 111, 17);
    // Two boxes side by side, equally wide: they still meet, so one of them
    // is a pixel narrower.
    QTest::newRow("left of two neighbours") << QRect(0, 0, 3, 1) << 1.5 << QRect(0, 0, 5, 2);
    // The shared edge 3 * 1.5 = 4.5 becomes 5 for both boxes and the far edge is 9, which leaves a
    // width of 4. A width rounded by itself would be 5 and reach one pixel too far.
    QTest::newRow("right of two neighbours") << QRect(3, 0, 3, 1) << 1.5 << QRect(5, 0, 4, 2);
    QTest::newRow("the client area at 1.1") << QRect(0, 0, 398, 327) << 1.1 << QRect(0, 0, 438, 360);
    QTest::newRow("the outer bounds at 1.25") << QRect(0, 0, 406, 361) << 1.25 << QRect(0, 0, 508, 451);
}

void TestDesignFit::scaled()
{
    QFETCH(QRect, design);
    QFETCH(double, factor);
    QFETCH(QRect, expected);
    QCOMPARE(Scaled(design, factor), expected);
    // A size alone scales like a rectangle at the origin. Elsewhere the two may differ: width 3 at
    // x = 3 scales by 1.5 to 4, but the bare width to 5.
    if (design.topLeft().isNull())
        QCOMPARE(Scaled(design.size(), factor), expected.size());
}

void TestDesignFit::placedOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1024, 768);
    const QRect belowPanel(0, 27, 1024, 741);
    const QRect designed(192, 114, 406, 361);
    QTest::newRow("fits") << designed << screen << QPoint(192, 114);
    QTest::newRow("fits below a panel") << designed << belowPanel << QPoint(192, 114);
    QTest::newRow("under a panel") << QRect(192, 10, 406, 361) << belowPanel << QPoint(192, 27);
    // Moved left just far enough for the right edges to meet: 1024 - 406 = 618. The height fits,
    // so y stays.
    QTest::newRow("beyond the right edge") << QRect(700, 114, 406, 361) << screen << QPoint(618, 114);
    QTest::newRow("beyond the bottom") << QRect(192, 500, 406, 361) << screen << QPoint(192, 407);
    QTest::newRow("beyond both") << QRect(300, 114, 812, 722) << screen << QPoint(212, 46);
    QTest::newRow("exactly as wide") << QRect(192, 114, 1024, 361) << screen << QPoint(0, 114);
    // Aligning the right edges would give x = 1024 - 1100 = -76. A frame too large for the screen
    // keeps its top left corner visible instead.
    QTest::newRow("wider and taller") << QRect(192, 114, 1100, 800) << screen << QPoint(0, 0);
    QTest::newRow("wider and taller, panels left and top")
        << QRect(192, 114, 1100, 800) << QRect(48, 27, 976, 741) << QPoint(48, 27);
    QTest::newRow("a screen to the right") << designed << QRect(1024, 0, 1280, 1024) << QPoint(1024, 114);
}

void TestDesignFit::placedOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(PlacedOnScreen(frame, available), expected);
}

void TestDesignFit::smallestScaleForALabel_data()
{
    // A label that sizes itself to its text, in a window or beside a neighbour
    // that leaves it the given number of pixels too few.
    QTest::addColumn<int>("widthShort");
    QTest::addColumn<int>("heightShort");
    QTest::addColumn<bool>("neighbour");
    QTest::newRow("fits exactly") << 0 << 0 << false;
    QTest::newRow("1 px too narrow") << 1 << 0 << false;
    QTest::newRow("2 px too narrow") << 2 << 0 << false;
    QTest::newRow("3 px too narrow") << 3 << 0 << false;
    QTest::newRow("17 px too narrow") << 17 << 0 << false;
    QTest::newRow("150 px too narrow") << 150 << 0 << false;
    QTest::newRow("1 px too low") << 0 << 1 << false;
    QTest::newRow("a neighbour 1 px too close") << 1 << 0 << true;
    QTest::newRow("a neighbour 150 px too close") << 150 << 0 << true;
}

void TestDesignFit::smallestScaleForALabel()
{
    QFETCH(int, widthShort);
    QFETCH(int, heightShort);
    QFETCH(bool, neighbour);
    QWidget window;
    auto* label = new QLabel(
        QStringLiteral("Preis- und Gewinnsystem: Olvenische Staatslotterien. Software: Valdrop"), &window);
    // The label's own geometry says nothing about the room it needs; that has to come from its
    // text.
    label->setGeometry(0, 0, 1, 1);
    const QSize text = label->sizeHint();
    // The rows take away up to 150 px, so the window and the neighbour's left edge must still have
    // a useful width after that.
    QVERIFY(text.width() > 200);
    int neighbourLeft = 0;
    if (neighbour) {
        // Wide and high enough that the window never limits the scale, which leaves the neighbour
        // as the one obstacle.
        window.resize(4 * text.width(), 2 * text.height());
        neighbourLeft = text.width() - widthShort;
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(neighbourLeft, 0, 20, 20);
    } else {
        window.resize(text.width() - widthShort, text.height() - heightShort);
    }

    // The first step, counted one by one, at which the text is inside the
    // window and left of the neighbour.
    const double step = 1.0 / window.width();
    // Edges round to the nearest pixel, as in Scaled, so a text can fit slightly before the exact
    // ratio is reached.
    const auto at = [](int edge, double factor) { return int(std::lround(edge * factor)); };
    // Without a neighbour, each step widens the window by one pixel, so 17 px too few take 17
    // steps. A missing pixel of height takes more, since the step is measured by the width.
    int steps = 0;
    for (;; ++steps) {
        const double factor = 1 + steps * step;
        if (text.width() <= at(window.width(), factor) && text.height() <= at(window.height(), factor)
            && (!neighbour || text.width() <= at(neighbourLeft, factor)))
            break;
    }
    // QCOMPARE allows doubles a tiny relative error, but a result that is one whole step off still
    // fails.
    QCOMPARE(FittingScale(window), 1 + steps * step);
}

void TestDesignFit::everyKindOfCaptionCounts_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"QLabel", "QRadioButton", "QPushButton", "QGroupBox"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestDesignFit::everyKindOfCaptionCounts()
{
    QFETCH(QString, kind);
    const QString caption = QStringLiteral("Preis errechnen");
    const auto fittingScale = [&](const QRect& geometry) {
        QWidget window;
        window.resize(400, 200);
        QWidget* control = nullptr;
        if (kind == QLatin1String("QLabel")) {
            auto* label = new QLabel(caption, &window);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            control = label;
        } else if (kind == QLatin1String("QRadioButton")) {
            control = new QRadioButton(caption, &window);
        } else if (kind == QLatin1String("QPushButton")) {
            control = new QPushButton(caption, &window);
        } else {
            // Any kind not named above ends up here, so a new row in the data needs a branch of
            // its own.
            control = new QGroupBox(caption, &window);
        }
        control->setGeometry(geometry);
        return FittingScale(window);
    };
    // With room to spare the factor is exactly 1: a design is not shrunk to its texts.
    QCOMPARE(fittingScale({8, 8, 300, 60}), 1.0);
    // The window is still 400 by 200, so the control's own box is what is too small. At a factor
    // of 1.5 it would be just 18 by 9.
    const double cramped = fittingScale({8, 8, 12, 6});
    QVERIFY2(cramped > 1.5, qPrintable(QString::number(cramped)));
}

void TestDesignFit::designScalesByOneFactor()
{
    QWidget window;
    window.resize(100, 50);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(10, 10, 30, 20);
    auto* wrapping = new QLabel(QStringLiteral("Software:"), &window);
    wrapping->setWordWrap(true);
    wrapping->setGeometry(0, 30, 33, 10);
    auto* sizing = new QLabel(QStringLiteral("Olva"), &window);
    sizing->setGeometry(50, 10, 1, 1);

    ScaleDesign(window, 1.5);
    QCOMPARE(window.size(), QSize(150, 75));
    QCOMPARE(button->geometry(), QRect(15, 15, 45, 30));
    // Wrapped text keeps the box it was given: the right edge 49.5 becomes 50, and top and bottom
    // go from 30 and 40 to 45 and 60.
    QCOMPARE(wrapping->geometry(), QRect(0, 45, 50, 15));
    // Only the position is scaled here. The size follows the text, where scaling 1 by 1 would
    // leave the label unreadable.
    QCOMPARE(sizing->geometry(), QRect(QPoint(75, 15), sizing->sizeHint()));
}

QTEST_MAIN(TestDesignFit)

#include "tst_DesignFit.moc"
