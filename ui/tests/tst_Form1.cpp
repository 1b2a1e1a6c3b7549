/*
 * Drives the real form as a user and as a screen reader would, and compares it with the table from
 * designedControls and with names and bounds written out here. Before each test, and before each
 * data row, init makes and activates a new window; cleanup deletes it and restores the palette.
 * Tests may therefore click, type and switch palettes without regard to one another. Widgets are
 * found by object name, which is also what names them in the design table. The helpers at the top
 * read captions, checked options and contrast from the widgets themselves.
 */
#include "Application.h"
#include "Colours.h"
#include "Design.h"
#include "ReadingOrder.h"
#include "Unit1.h"

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

namespace {

// Radio buttons and push buttons both answer as QAbstractButton. A control of some other class
// gives a null string, which compares equal to an empty caption.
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

// Returns a list rather than one name, so that a comparison also shows when no option or more than
// one is checked.
QStringList checkedOptions(const QWidget& window)
{
    QStringList checked;
    for (const QRadioButton* button : window.findChildren<QRadioButton*>()) {
        if (button->isChecked())
            checked << button->objectName();
    }
    return checked;
}

// Roles not set here keep the colours of the style's standard palette. Without a colour group,
// setColor sets the active, inactive and disabled colours alike.
QPalette paletteOf(const char* window, const char* text, const char* base, const char* link)
{
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, QColor(QLatin1String(window)));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QColor(QLatin1String(text)));
    palette.setColor(QPalette::Base, QColor(QLatin1String(base)));
    palette.setColor(QPalette::Link, QColor(QLatin1String(link)));
    return palette;
}

// The desktop switches palettes: the widgets hear of it from the event loop.
void switchPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
}

// Every control's text against the background it is drawn on.
void verifyTextsRead(const QWidget& window)
{
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QPalette& colours = control->palette();
        const double ratio
            = Contrast(colours.color(control->foregroundRole()), colours.color(control->backgroundRole()));
        // 4.5 is WCAG's minimum for text of normal size. A failure leaves this helper but not the
        // test that called it, which runs on to its next check.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 : 1").arg(control->objectName()).arg(ratio)));
    }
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
    void screenReadersHearTheCaptions();
    void screenReadersReadInTheScreensOrder();
    void linkIsALinkToScreenReaders();
    void editsReadAsOneRun();
    void textsReadInEveryPalette_data();
    void textsReadInEveryPalette();

private:
    // Searches the frames' children as well as the window's own. A name that is not found gives
    // null.
    QWidget* control(const char* name) const { return window_->findChild<QWidget*>(QLatin1String(name)); }

    TForm1* window_ = nullptr;
};

void TestForm1::init()
{
    window_ = new TForm1;
    window_->show();
    // Focus and key tests need an active window: until then QApplication::focusWidget() need not
    // be the form's control.
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestForm1::cleanup()
{
    delete window_;
    window_ = nullptr;
    // The palette belongs to the application and outlives the window. A test that stops at a
    // failed check after switching it would otherwise hand its colours to the next one.
    QApplication::setPalette(QApplication::style()->standardPalette());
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
    for (const DesignedControl& c : designedControls()) {
        // The row is tagged with the control's name, and controls() looks the widget up by that
        // tag.
        QTest::newRow(c.name) << QString::fromLatin1(c.className) << QString::fromLatin1(c.parent)
                              << c.geometry << c.sizesToText << c.caption << c.pixelSize << c.underline;
    }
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
    // This is the most derived class that has Q_OBJECT, so a subclass declaring it has to appear
    // under its own name in the table.
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // The scope operator is needed because the fetched variable hides the helper function of the
    // same name.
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
        // Integer division: a designed width of 101 allows 10 px either way, and a width below 10
        // allows none.
        QVERIFY2(qAbs(widget->width() - geometry.width()) <= geometry.width() / 10
                     && qAbs(widget->height() - geometry.height()) <= 4,
                 qPrintable(QStringLiteral("%1 x %2").arg(widget->width()).arg(widget->height())));
    } else {
        QCOMPARE(widget->size(), geometry.size());
    }
    // Labels come in two kinds: those that size themselves to one line, and those that wrap inside
    // a fixed box. Neither fills its background, so a label lying under another is not painted
    // over.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        QCOMPARE(label->wordWrap(), !sizesToText);
        QVERIFY(!label->autoFillBackground());
    }

    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget))
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);

    // Controls are anchored top left.
    window_->resize(800, 600);
    QCOMPARE(widget->pos(), geometry.topLeft());
    // Smaller than the design's client area of 398 by 327: even then the controls stay where they
    // are instead of being squeezed together.
    window_->resize(200, 150);
    QCOMPARE(widget->pos(), geometry.topLeft());
}

void TestForm1::noOtherControls()
{
    // Kept as a list, not a set, so that a second widget of the same name is noticed. An unnamed
    // widget adds an empty string and fails the test too.
    QStringList names;
    for (const QWidget* widget : window_->findChildren<QWidget*>()) {
        // Qt gives the helper widgets it makes for itself names that begin with qt_.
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
    // Both lists are sorted as plain strings, Label10 before Label2, since only the names matter
    // here and not their order.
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
    // The focus chain is a ring through all the window's widgets, including those that take no
    // focus, so the walk ends when it is back at the window. Labels are passed over because they
    // are not in the expected list.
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
    // These bounds include the title bar and borders. With a client area of at least 398 by 327,
    // they leave the frame at most 8 px of width and 34 px of height.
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
    // childAt returns the topmost child at a point. Label10 covers the same spot, so getting
    // Label11 proves that it is stacked above.
    QCOMPARE(link->parentWidget()->childAt(link->geometry().center()), link);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
}

void TestForm1::openingState()
{
    auto* edit1 = static_cast<QLineEdit*>(control("Edit1"));
    QCOMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->text(), QStringLiteral("1"));
    // The count starts out selected, so the first digit typed replaces it.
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
    // The last click left both check and focus on RadioButton8, so one step up leads to
    // RadioButton7.
    QCOMPARE(checkedOptions(*window_), QStringList{QStringLiteral("RadioButton7")});
    QCOMPARE(QApplication::focusWidget(), control("RadioButton7"));
    // The keys go to whichever option has the focus at that moment. No exact path is expected,
    // only that after every key one option is checked and it is the focused one. Space on a
    // checked option must not clear it.
    for (const Qt::Key key :
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Space}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        // Comes before front(): a failed QCOMPARE returns from the test, so front() is not called
        // on an empty list.
        QCOMPARE(checkedOptions(*window_).size(), 1);
        QCOMPARE(checkedOptions(*window_).front(), QApplication::focusWidget()->objectName());
    }
}

void TestForm1::tabCyclesThroughTheFocusStops()
{
    // Of a group of radio buttons, Tab stops only at the checked one. Checking the third shows
    // that the stop follows the check and is not tied to the first option.
    QTest::mouseClick(control("RadioButton3"), Qt::LeftButton);
    control("Edit1")->setFocus(Qt::OtherFocusReason);
    // There are four stops, and the fifth Tab is back at the first of them, which shows that the
    // ring closes.
    const QStringList forward{QStringLiteral("RadioButton3"), QStringLiteral("Button1"),
                              QStringLiteral("Edit2"), QStringLiteral("Edit1"),
                              QStringLiteral("RadioButton3")};
    for (const QString& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // Starts from RadioButton3, where the forward round ended, and passes the same four stops the
    // other way.
    const QStringList backward{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Button1"),
                               QStringLiteral("RadioButton3")};
    for (const QString& next : backward) {
        // Shift with Tab arrives as Key_Backtab with the Shift modifier, so the test sends it in
        // that form.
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
    // QLineEdit by itself selects its text when focus comes by Tab, Backtab or a shortcut, but not
    // for this reason. The form has to add that, while leaving mouse clicks alone.
    edit1->setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(edit1->selectedText(), QStringLiteral("1"));

    // A click places the cursor instead.
    QTest::mouseClick(edit2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QCOMPARE(QApplication::focusWidget(), edit2);
    QCOMPARE(edit2->selectedText(), QString());

    // Typing into a selected count replaces it.
    QTest::keyClick(edit2, Qt::Key_Tab);
    // Tab from Edit2 wraps round to Edit1 and selects its 1, so typing gives 25 and not 125 or
    // 251.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
    QCOMPARE(edit1->text(), QStringLiteral("25"));
}

void TestForm1::screenReadersHearTheCaptions()
{
    // Lists the objects that act as label of the widget. An empty list means that a screen reader
    // has just the widget's own name to go by.
    const auto labelledBy = [](QWidget* widget) {
        QList<QObject*> labels;
        const auto relations = QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
        for (const auto& [label, relation] : relations)
            labels << label->object();
        return labels;
    };
    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // The count box is heard by its caption; the price box by its name, not
    // by the unit beside it.
    QCOMPARE(labelledBy(control("Edit1")), QList<QObject*>{control("Label1")});
    QCOMPARE(name(control("Edit1")), QStringLiteral("Anzahl der Tipps"));
    QCOMPARE(labelledBy(control("Edit2")), QList<QObject*>{});
    QCOMPARE(name(control("Edit2")), QStringLiteral("Preis in Olva"));

    // The options are members of the frame, heard by their captions alone:
    // the frame is not their label. Where Orca 48 reads it, the frame of
    // options is a list, at which Orca stops looking for the group's name.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(control("RadioGroup1"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
    QCOMPARE(group->role(), QAccessible::List);
#else
    QCOMPARE(group->role(), QAccessible::Grouping);
#endif
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Gültigkeitsdauer"));
    // The frames of texts are groupings named by their captions.
    QAccessibleInterface* notes = QAccessible::queryAccessibleInterface(control("GroupBox1"));
    QCOMPARE(notes->role(), QAccessible::Grouping);
    QCOMPARE(notes->text(QAccessible::Name), QStringLiteral("Hinweise"));
    for (int k = 1; k <= 8; ++k) {
        auto* option
            = static_cast<QRadioButton*>(control(qPrintable(QStringLiteral("RadioButton%1").arg(k))));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(option);
        QCOMPARE(button->role(), QAccessible::RadioButton);
        // Qt keeps one accessible interface per object, so comparing the pointers is enough to
        // tell that the parent is the frame.
        QCOMPARE(button->parent(), group);
        QCOMPARE(button->text(QAccessible::Name), option->text());
        QCOMPARE(labelledBy(option), QList<QObject*>{});
        QVERIFY(button->state().checkable);
        // In the opening state the first option is the checked one.
        QCOMPARE(bool(button->state().checked), k == 1);
    }
    // Tab leads from the count to the checked RadioButton1, and Down moves both check and focus to
    // RadioButton2. The states are queried again afterwards, since state() returns a copy that
    // does not follow later changes.
    QTest::keyClick(control("Edit1"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(!QAccessible::queryAccessibleInterface(control("RadioButton1"))->state().checked);
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(control("RadioButton2"));
    QVERIFY(second->state().checked && second->state().focused);
}

void TestForm1::screenReadersReadInTheScreensOrder()
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Lottopreis"));
    QStringList order;
    collectReadingOrder(window, order);
    // A check that fails inside a called function returns from that function alone. Without this
    // test, a broken order would be compared as well and bury the first message.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(order, designedReadingOrder());

    // The controls are still made, and so tabbed through, in the design's
    // order: parent by parent, the order of the design's table.
    QStringList made;
    QStringList designed;
    // Goes two levels deep: the window's children, each followed by its own. Qt lists children in
    // the order they were made, but raise() and lower() change that order, so a new call to either
    // can fail this test.
    for (const QWidget* parent : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (parent->objectName().startsWith(QLatin1String("qt_")))
            continue;
        made << parent->objectName();
        for (const QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            made << child->objectName();
    }
    for (const DesignedControl& c : designedControls())
        designed << QString::fromLatin1(c.name);
    QCOMPARE(made, designed);
}

void TestForm1::linkIsALinkToScreenReaders()
{
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(control("Label11"));
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Valdrop"));
    QCOMPARE(link->parent(), QAccessible::queryAccessibleInterface(control("GroupBox3")));
    // Pressed, not focused: the design gives it no place in the tab order.
    QVERIFY(!link->state().focusable);
    // Press is the sole action on offer. Qt adds one for setting the focus to widgets that accept
    // it, so its absence agrees with the state above.
    QCOMPARE(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // The texts beside it stay static text.
    for (const char* name : {"Label9", "Label10"})
        QCOMPARE(QAccessible::queryAccessibleInterface(control(name))->role(), QAccessible::StaticText);
}

void TestForm1::editsReadAsOneRun()
{
    // A count typed in and the price worked out from it.
    auto* edit1 = static_cast<QLineEdit*>(control("Edit1"));
    auto* edit2 = static_cast<QLineEdit*>(control("Edit2"));
    // The opening 1 is selected and is replaced, so the count is 31 and not 131.
    QTest::keyClicks(edit1, QStringLiteral("31"));
    QTest::mouseClick(control("Button1"), Qt::LeftButton);
    QVERIFY(!edit2->text().isEmpty());

    for (QLineEdit* edit : {edit1, edit2}) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
        QAccessibleTextInterface* text = box->textInterface();
        // Both interfaces may be null, and the text interface is used from here on, so this check
        // has to come first.
        QVERIFY(text && box->editableTextInterface());
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Value), edit->text());
        const int length = int(edit->text().size());
        QCOMPARE(text->characterCount(), length);
        QCOMPARE(text->text(0, length), edit->text());
        // Wherever a screen reader asks, the run is the whole text.
        for (int offset = 0; offset <= length; ++offset) {
            // The values of -1 show whether attributes() sets both ends. The loop includes the
            // offset after the last character, where the caret can also stand.
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
        // What it reads of the selection and the caret follows the box.
        edit->setFocus(Qt::TabFocusReason);
        // Focus by Tab selects the whole text, which is reported as one selection from 0 to the
        // length.
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, length));
        // End drops the selection and puts the caret behind the last character, from where Left
        // takes it back by one.
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), length);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(text->cursorPosition(), length - 1);
        // The character at an offset is the one that begins there: in 31, offset 1 gives the 1.
        QCOMPARE(text->textAtOffset(length - 1, QAccessible::CharBoundary, &start, &end),
                 edit->text().right(1));
        const QRect first = text->characterRect(0);
        // The point lies one pixel inside the left edge, because one nearer the right edge could
        // count as the next offset.
        QCOMPARE(text->offsetAtPoint(QPoint(first.left() + 1, first.center().y())), 0);
        // Needs a text of at least two characters. QRect::right() is the last pixel inside the
        // rectangle, so the second character may share that one pixel with the first.
        QVERIFY(text->characterRect(1).left() >= first.right());
    }
}

void TestForm1::textsReadInEveryPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    // An invalid colour means that some lighter blue is expected, without saying which; verifyLink
    // then checks its form.
    QTest::addColumn<QColor>("link");
    QTest::newRow("light") << QApplication::style()->standardPalette() << QColor(Qt::blue);
    // Adwaita's dark palette as Qt's GTK theme reads it: neither blue nor its
    // link colour reads on it.
    QTest::newRow("GNOME dark") << paletteOf("#323232", "#f0f0f0", "#242424", "#308cc6") << QColor();
    QTest::newRow("dark with a light link")
        << paletteOf("#202124", "#e8eaed", "#202124", "#8ab4f8") << QColor(0x8a, 0xb4, 0xf8);
    QTest::newRow("high contrast") << paletteOf("#000000", "#ffffff", "#000000", "#ffff00")
                                   << QColor(Qt::yellow);
}

void TestForm1::textsReadInEveryPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, link);
    // With no exact colour given, the link must have full blue and equal red and green above 0,
    // which plain blue does not. The lambda returns nothing, as the QTest macros need, and a
    // failure in it does not stop the test around it.
    const auto verifyLink = [&link](const QWidget* label) {
        const QColor shown = label->palette().color(QPalette::WindowText);
        if (link.isValid()) {
            QCOMPARE(shown, link);
        } else {
            // A lighter blue.
            QVERIFY2(shown.blue() == 255 && shown.red() == shown.green() && shown.red() > 0,
                     qPrintable(shown.name()));
        }
        // The underline must survive the change of palette, being what marks the link apart from
        // its colour.
        QVERIFY(label->font().underline());
    };

    // Switched while the program runs, and back.
    switchPalette(palette);
    verifyTextsRead(*window_);
    verifyLink(control("Label11"));
    // Going back must give plain blue again. A form that worked out its new colour from the one it
    // last showed would stay at the lighter blue.
    switchPalette(QApplication::style()->standardPalette());
    QCOMPARE(control("Label11")->palette().color(QPalette::WindowText), QColor(Qt::blue));

    // Already in force when the program starts.
    switchPalette(palette);
    // Made under the switched palette and not shown, with no event loop run in between, so the
    // colours have to be right as soon as the constructor is done. The window from init is still
    // open beside it.
    const TForm1 started;
    verifyTextsRead(started);
    verifyLink(started.findChild<QWidget*>(QStringLiteral("Label11")));
}

// Written out because QTEST_MAIN would create a plain QApplication, while the form is to be tested
// under TApplication. The application object must exist before any widget, and qExec's count of
// failures becomes the exit code.
int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Form1.moc"
