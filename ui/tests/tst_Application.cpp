/*
 * Checks how the program names itself, words its errors, shows its message boxes and sets its
 * window icon. The title and error text are compared against tables of input and expected output.
 * The box tests run an action through dismissBoxesDuring, which closes each box it sees and hands
 * back a record of it to compare. They need the application object and its event loop, so main
 * builds TApplication before it runs the slots.
 */
#include "Application.h"
#include "MessageBoxes.h"

#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <stdexcept>

// Qt Test runs the private slots in the order declared here, and fills the table for a slot from
// the one of the same name ending in _data.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
    void errorBoxText_data();
    void errorBoxText();
    void errorFromAHandlerIsShownAndTheProgramCarriesOn();
    void noticeShowsItsTextUnchanged();
    void windowsHaveTheProgramIcon();
};

// The directory goes, the rest is cut at its first dot, and letters after the first turn to lower
// case. The first letter stays as it is: PRICES.EXE gives Prices, but lottopreis keeps its small
// l.
void TestApplication::titleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("Windows name") << "C:/Programme/PRICES.EXE"
                                  << "Prices";
    QTest::newRow("Linux name") << "/usr/bin/lottopreis"
                                << "lottopreis";
    QTest::newRow("cut at the first dot") << "/opt/Lotto.Preis.bin"
                                          << "Lotto";
    QTest::newRow("no extension") << "LottoPreis"
                                  << "Lottopreis";
    QTest::newRow("umlaut") << "/x/ÜBER.exe"
                            << "Über";
    // The name starts with the dot, so cutting there leaves an empty title.
    QTest::newRow("hidden file") << "/home/a/.lotto"
                                 << "";
}

void TestApplication::titleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

// A full stop is added only when the last character's code is above that of the full stop, 46. The
// slash at 47 gets one, while the hyphen at 45, the comma and the space do not.
void TestApplication::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("invalid operation") << "Invalid floating point operation"
                                       << "Invalid floating point operation.";
    QTest::newRow("conversion") << "'abc' is not a valid floating point value"
                                << "'abc' is not a valid floating point value.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation") << "Achtung!"
                                 << "Achtung!";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("space") << "a "
                           << "a ";
    QTest::newRow("slash, code 47") << "a/"
                                    << "a/.";
    QTest::newRow("digit") << "Fehler 1"
                           << "Fehler 1.";
    QTest::newRow("hyphen, code 45") << "a-"
                                     << "a-";
    QTest::newRow("umlaut") << "Gröö"
                            << "Gröö.";
    // With no last character to judge, nothing is added.
    QTest::newRow("empty") << ""
                           << "";
}

void TestApplication::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestApplication::errorFromAHandlerIsShownAndTheProgramCarriesOn()
{
    QPushButton button(QStringLiteral("Fehler"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] {
        RunHandler([&clicks] {
            // Counted before the throw, so the count shows that the handler ran even though it
            // never finishes.
            ++clicks;
            throw std::runtime_error("Invalid floating point operation");
        });
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    // The second round shows that the first error left the button and the event loop working.
    for (int round = 1; round <= 2; ++round) {
        const auto boxes = dismissBoxesDuring([&] { QTest::mouseClick(&button, Qt::LeftButton); });
        QCOMPARE(clicks, round);
        // QCOMPARE leaves the slot when it fails, so boxes[0] is read only if there is a box.
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Invalid floating point operation."));
        QCOMPARE(boxes[0].title, TApplication::title());
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(boxes[0].modality, Qt::ApplicationModal);
        QVERIFY(!boxes[0].textTakesFocus);
        QVERIFY(!button.isDown());
    }
}

void TestApplication::noticeShowsItsTextUnchanged()
{
    const auto boxes = dismissBoxesDuring([&] { ShowNotice(QStringLiteral("Ohne Punkt")); });
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].text, QStringLiteral("Ohne Punkt"));
    QCOMPARE(boxes[0].title, TApplication::title());
    QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(boxes[0].modality, Qt::ApplicationModal);
    QVERIFY(!boxes[0].textTakesFocus);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Two pixels in all, across and down together, leave room for rounding when a size is odd.
    QVERIFY2((boxes[0].frame.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("notice at %1,%2").arg(boxes[0].frame.x()).arg(boxes[0].frame.y())));
}

// The icon is built into the program as pixels; it is to stay the PNG that
// the desktop entry, the packages and the web page show.
void TestApplication::windowsHaveTheProgramIcon()
{
    const QImage png(QStringLiteral(":/icons/MAINICON.png"));
    QVERIFY(!png.isNull());
    const QIcon icon = QApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{png.size()});
    // Both sides go to one premultiplied format, in which fully transparent pixels are equal
    // whatever colour they carried.
    QCOMPARE(icon.pixmap(png.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             png.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A window given no icon of its own falls back on the application's; equal cache keys mean it
    // is that same icon.
    QWidget window;
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
