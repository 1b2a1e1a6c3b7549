/*
 * Checks Contrast and LinkColour against tables of colours. QTest runs each test once per row of
 * the _data slot that shares its name. The link test measures its result with Contrast, so when
 * rows of both fail, the contrast rows are the ones to look at first.
 */
#include "Colours.h"

#include <QPalette>
#include <QTest>

class TestColours : public QObject {
    Q_OBJECT

private slots:
    void contrast_data();
    void contrast();
    void linkColour_data();
    void linkColour();
};

void TestColours::contrast_data()
{
    // Ratios as WCAG's formula gives them, to two decimals.
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // The highest ratio the formula can give: (1 + 0.05) / (0 + 0.05) = 21.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("#767676 on white, the lightest grey that reads")
        << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
    QTest::newRow("blue on GNOME's dark window colour")
        << QColor(Qt::blue) << QColor(0x32, 0x32, 0x32) << 1.49;
    QTest::newRow("GNOME's dark link colour on its window colour")
        << QColor(0x30, 0x8c, 0xc6) << QColor(0x32, 0x32, 0x32) << 3.48;
    QTest::newRow("a colour on itself") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
}

void TestColours::contrast()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The ratio must not depend on which colour comes first. The tolerance is half of the table's
    // last decimal: 4.54 accepts what lies between 4.535 and 4.545.
    for (const double measured : {Contrast(a, b), Contrast(b, a)})
        QVERIFY2(qAbs(measured - ratio) < 0.005, qPrintable(QString::number(measured)));
}

void TestColours::linkColour_data()
{
    // An invalid link colour expected: blue taken towards the given end, far
    // enough to read and no further than that end.
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("paletteLink");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<QColor>("towards");
    QTest::newRow("light: blue") << QColor(0xef, 0xef, 0xef) << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::blue)
                                 << QColor();
    QTest::newRow("dark with a light link: the palette's")
        << QColor(0x20, 0x21, 0x24) << QColor(0x8a, 0xb4, 0xf8) << QColor(0x8a, 0xb4, 0xf8) << QColor();
    QTest::newRow("high contrast: the palette's")
        << QColor(Qt::black) << QColor(Qt::yellow) << QColor(Qt::yellow) << QColor();
    QTest::newRow("GNOME dark: a lighter blue")
        << QColor(0x32, 0x32, 0x32) << QColor(0x30, 0x8c, 0xc6) << QColor() << QColor(Qt::white);
    // Blue has only about 3.3 on this grey. White would reach 2.6 and black 8.0, so 4.5 can be had
    // only on the dark side.
    QTest::newRow("mid grey: a darker blue")
        << QColor(0xa0, 0xa0, 0xa0) << QColor(0x80, 0x80, 0x80) << QColor() << QColor(Qt::black);
}

void TestColours::linkColour()
{
    QFETCH(QColor, window);
    QFETCH(QColor, paletteLink);
    QFETCH(QColor, link);
    QFETCH(QColor, towards);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Link, paletteLink);

    const QColor shown = LinkColour(palette);
    if (link.isValid()) {
        QCOMPARE(shown, link);
        return;
    }
    QVERIFY2(Contrast(shown, window) >= 4.5, qPrintable(shown.name()));
    // On the way to white, blue stays at 255 while red and green rise together; on the way to
    // black, red and green stay 0 and blue falls. Plain blue and the end itself fit these patterns
    // too, so the next check rules them out.
    const bool onTheWay = towards == QColor(Qt::white) ? shown.red() == shown.green() && shown.blue() == 255
                                                       : shown.red() == 0 && shown.green() == 0;
    QVERIFY2(onTheWay && shown != QColor(Qt::blue) && shown != towards, qPrintable(shown.name()));
}

QTEST_MAIN(TestColours)

#include "tst_Colours.moc"
