#include "Application.h"
#include "Unit1.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// "Olva" prize lines: the spaces line up the amounts.
QString prize(const char* head, int spaces, const char* amount)
{
    return QLatin1String(head) + QString(spaces, u' ') + QLatin1String(amount);
}

QString caption(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return {};
}

QStringList checkedOptions(const QWidget& window)
{
    QStringList checked;
    for (const QRadioButton* button : window.findChildren<QRadioButton*>()) {
        if (button->isChecked())
            checked << button->objectName();
    }
    return checked;
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void noOtherControls();
    void tabOrder();
    void windowBounds();
    void linkIsDrawnOverTheSoftwareLabel();
    void openingState();
    void optionsStayExclusiveUnderClicksAndKeys();
    void tabCyclesThroughTheFocusStops();
    void editsSelectAllUnlessClicked();

private:
    QWidget* control(const char* name) const { return window_->findChild<QWidget*>(QLatin1String(name)); }

    TForm1* window_ = nullptr;
};

void TestForm1::init()
{
    window_ = new TForm1;
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestForm1::cleanup()
{
    delete window_;
    window_ = nullptr;
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("sizesToText");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("underline");

    const QString window = QStringLiteral("Form1");
    const auto row = [](const char* name) { return &QTest::newRow(name); };
    *row("Label1") << "QLabel" << window << QRect(8, 16, 101, 16) << true << "Anzahl der Tipps:" << 13
                   << false;
    *row("Label2") << "QLabel" << window << QRect(136, 304, 27, 16) << true << "Olva" << 13 << false;
    *row("Edit1") << "QLineEdit" << window << QRect(120, 16, 49, 21) << false << "1" << 11 << false;
    *row("RadioGroup1") << "QGroupBox" << window << QRect(8, 48, 161, 217) << false << "Gültigkeitsdauer"
                        << 11 << false;
    const char* options[] = {"1 Woche (1 Ziehung)",     "2 Wochen (2 Ziehungen)",  "4 Wochen (4 Ziehungen)",
                             "2 Monate (9 Ziehungen)",  "3 Monate (14 Ziehungen)", "4 Monate (19 Ziehungen)",
                             "5 Monate (23 Ziehungen)", "6 Monate (28 Ziehungen)"};
    for (int k = 1; k <= 8; ++k) {
        const QByteArray name = "RadioButton" + QByteArray::number(k);
        *row(name.constData()) << "QRadioButton" << window << QRect(16, 72 + 24 * (k - 1), 145, 17) << false
                               << options[k - 1] << 11 << false;
    }
    *row("Button1") << "QPushButton" << window << QRect(8, 272, 161, 25) << false << "Preis errechnen" << 11
                    << false;
    *row("Edit2") << "QLineEdit" << window << QRect(8, 304, 121, 21) << false << "" << 11 << false;
    *row("GroupBox1") << "QGroupBox" << window << QRect(176, 8, 217, 105) << false << "Hinweise" << 11
                      << false;
    *row("Label4")
        << "QLabel"
        << "GroupBox1" << QRect(8, 16, 201, 81) << false
        << "Bitte überweisen Sie den unten angegebenen Preis für die gewählte Losgültigkeitskombination "
           "an das Konto 1066 der Bank Olvenischer Republiken. Vermerken Sie bitte bei Abgabe des Tipps "
           "dessen Gültigkeit."
        << 11 << false;
    *row("GroupBox2") << "QGroupBox" << window << QRect(176, 120, 217, 105) << false << "Gewinne" << 11
                      << false;
    *row("Label3") << "QLabel"
                   << "GroupBox2" << QRect(40, 80, 133, 13) << true
                   << prize("6 Richtige:", 3, "3 000 000 Olva") << 11 << false;
    *row("Label5") << "QLabel"
                   << "GroupBox2" << QRect(40, 16, 133, 13) << true << prize("2 Richtige:", 17, "3 Olva")
                   << 11 << false;
    *row("Label6") << "QLabel"
                   << "GroupBox2" << QRect(40, 32, 133, 13) << true << prize("3 Richtige:", 15, "15 Olva")
                   << 11 << false;
    *row("Label7") << "QLabel"
                   << "GroupBox2" << QRect(40, 48, 133, 13) << true << prize("4 Richtige:", 13, "300 Olva")
                   << 11 << false;
    *row("Label8") << "QLabel"
                   << "GroupBox2" << QRect(40, 64, 133, 13) << true << prize("5 Richtige:", 8, "15 000 Olva")
                   << 11 << false;
    *row("GroupBox3") << "QGroupBox" << window << QRect(176, 232, 217, 89) << false << "Copyrights" << 11
                      << false;
    *row("Label9") << "QLabel"
                   << "GroupBox3" << QRect(7, 20, 178, 29) << false
                   << "Preis- und Gewinnsystem: Olvenische Staatslotterien" << 11 << false;
    *row("Label10") << "QLabel"
                    << "GroupBox3" << QRect(7, 52, 178, 29) << false << "Software:" << 11 << false;
    *row("Label11") << "QLabel"
                    << "GroupBox3" << QRect(8, 64, 38, 13) << true << "Valdrop" << 11 << true;
}

void TestForm1::controls()
{
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, sizesToText);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, underline);

    const QWidget* widget = control(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(::caption(widget), caption);

    const QFont font = widget->font();
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma")); // really drawn in Tahoma's metrics
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.underline(), underline);

    QCOMPARE(widget->pos(), geometry.topLeft());
    if (sizesToText) {
        // The layout's sizes are what Tahoma itself gives; its metric twin
        // differs by a few pixels.
        QCOMPARE(widget->size(), widget->sizeHint());
        QVERIFY2(qAbs(widget->width() - geometry.width()) <= geometry.width() / 10
                     && qAbs(widget->height() - geometry.height()) <= 4,
                 qPrintable(QStringLiteral("%1 x %2").arg(widget->width()).arg(widget->height())));
    } else {
        QCOMPARE(widget->size(), geometry.size());
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        QCOMPARE(label->wordWrap(), !sizesToText);
        QVERIFY(!label->autoFillBackground());
    }

    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget))
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);

    // Controls are anchored top left.
    window_->resize(800, 600);
    QCOMPARE(widget->pos(), geometry.topLeft());
    window_->resize(200, 150);
    QCOMPARE(widget->pos(), geometry.topLeft());
}

void TestForm1::noOtherControls()
{
    QStringList names;
    for (const QWidget* widget : window_->findChildren<QWidget*>()) {
        if (!widget->objectName().startsWith(QLatin1String("qt_")))
            names << widget->objectName();
    }
    names.sort();
    QStringList expected{QStringLiteral("Button1"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
                         QStringLiteral("RadioGroup1")};
    for (int k = 1; k <= 3; ++k)
        expected << QStringLiteral("GroupBox%1").arg(k);
    for (int k = 1; k <= 11; ++k)
        expected << QStringLiteral("Label%1").arg(k);
    for (int k = 1; k <= 8; ++k)
        expected << QStringLiteral("RadioButton%1").arg(k);
    expected.sort();
    QCOMPARE(names, expected);
}

void TestForm1::tabOrder()
{
    QStringList expected{QStringLiteral("Edit1"), QStringLiteral("RadioGroup1")};
    for (int k = 1; k <= 8; ++k)
        expected << QStringLiteral("RadioButton%1").arg(k);
    expected << QStringLiteral("Button1") << QStringLiteral("Edit2") << QStringLiteral("GroupBox1")
             << QStringLiteral("GroupBox2") << QStringLiteral("GroupBox3");
    QStringList chain;
    for (QWidget* w = window_->nextInFocusChain(); w != window_; w = w->nextInFocusChain()) {
        if (expected.contains(w->objectName()))
            chain << w->objectName();
    }
    QCOMPARE(chain, expected);
}

void TestForm1::windowBounds()
{
    QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Lottopreis"));
    QCOMPARE(window_->frameGeometry(), QRect(192, 114, 406, 361));
    QVERIFY(window_->width() >= 398 && window_->height() >= 327);
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QCOMPARE(window_->font().pixelSize(), 11);
}

void TestForm1::linkIsDrawnOverTheSoftwareLabel()
{
    const QWidget* link = control("Label11");
    QVERIFY(control("Label10")->geometry().contains(link->geometry()));
    QCOMPARE(link->parentWidget()->childAt(link->geometry().center()), link);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
}

void TestForm1::openingState()
{
    auto* edit1 = static_cast<QLineEdit*>(control("Edit1"));
    QCOMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->text(), QStringLiteral("1"));
    QCOMPARE(edit1->selectedText(), QStringLiteral("1"));
    QCOMPARE(static_cast<QLineEdit*>(control("Edit2"))->text(), QString());
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton1")});
    QCOMPARE(edit1->accessibleName(), QStringLiteral("Anzahl der Tipps"));
    QCOMPARE(control("Edit2")->accessibleName(), QStringLiteral("Preis in Olva"));
    auto* button = static_cast<QPushButton*>(control("Button1"));
    QVERIFY(!button->isDefault() && !button->autoDefault());
}

void TestForm1::optionsStayExclusiveUnderClicksAndKeys()
{
    QTest::mouseClick(control("RadioButton5"), Qt::LeftButton);
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton5")});
    QTest::mouseClick(control("RadioButton5"), Qt::LeftButton); // a checked option stays checked
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton5")});
    QTest::mouseClick(control("RadioButton8"), Qt::LeftButton);
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton8")});

    // Arrow keys move the check with the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton7")});
    QCOMPARE(QApplication::focusWidget(), control("RadioButton7"));
    for (const Qt::Key key :
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Space}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(checkedOptions(*window_).size(), 1);
        QCOMPARE(checkedOptions(*window_).front(), QApplication::focusWidget()->objectName());
    }
}

void TestForm1::tabCyclesThroughTheFocusStops()
{
    QTest::mouseClick(control("RadioButton3"), Qt::LeftButton);
    control("Edit1")->setFocus(Qt::OtherFocusReason);
    const QStringList forward{QStringLiteral("RadioButton3"), QStringLiteral("Button1"),
                              QStringLiteral("Edit2"), QStringLiteral("Edit1"),
                              QStringLiteral("RadioButton3")};
    for (const QString& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    const QStringList backward{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Button1"),
                               QStringLiteral("RadioButton3")};
    for (const QString& next : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TestForm1::editsSelectAllUnlessClicked()
{
    auto* edit1 = static_cast<QLineEdit*>(control("Edit1"));
    auto* edit2 = static_cast<QLineEdit*>(control("Edit2"));
    edit2->setText(QStringLiteral("123,40"));

    QTest::keyClick(edit1, Qt::Key_Tab, Qt::NoModifier); // to the option
    control("Button1")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit2->selectedText(), QStringLiteral("123,40"));

    // Focus that returns with the window, or is set by the program.
    edit1->deselect();
    edit1->setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(edit1->selectedText(), QStringLiteral("1"));

    // A click places the cursor instead.
    QTest::mouseClick(edit2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit2->selectedText(), QString());

    // Typing into a selected count replaces it.
    QTest::keyClick(edit2, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
    QCOMPARE(edit1->text(), QStringLiteral("25"));
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Form1.moc"
