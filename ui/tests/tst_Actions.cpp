/*
 * Drives the real window with mouse, key and accessibility calls and checks what comes back: the
 * price, message boxes, opened addresses and announcements. A fresh window is opened before a test
 * row and destroyed after it, so no row sees the count or price of another. Actions that may raise
 * a message box run inside dismissBoxesDuring, because a modal box would otherwise block the test
 * until someone closed it. Tests of a failing link replace the window with one whose opener they
 * control.
 */
#include "Application.h"
#include "MessageBoxes.h"
#include "Unit1.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <vector>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// What screen readers are asked to announce while it lives. Qt takes a plain
// function as its update handler, so the record is kept in one place.
struct Announcement {
    // Not owned; it is only good for comparing while the window lives.
    QObject* source;
    QString message;
    QAccessible::AnnouncementPoliteness politeness;
};

// Records for as long as it lives. Qt holds a single update handler, so two recorders must not
// overlap: the first to go would silence the other.
class AnnouncementRecorder {
public:
    AnnouncementRecorder()
    {
        // The list outlives the recorder. Without this, the second row of a test would still find
        // the announcement of the first.
        announcements().clear();
        // The lambda captures nothing, which lets it convert to a plain function pointer; it
        // reaches the list through the static function.
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Announcement) {
                // The cast is valid only after the type check above. The fields are copied out
                // because the event does not outlast the call.
                const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
                announcements().push_back(
                    {announcement->object(), announcement->message(), announcement->politeness()});
            }
        });
    }
    // Ends the recording but leaves the list filled until the next recorder clears it.
    ~AnnouncementRecorder() { QAccessible::installUpdateHandler(nullptr); }
    // A copy's destructor would remove the handler while the original still counted on it.
    AnnouncementRecorder(const AnnouncementRecorder&) = delete;
    AnnouncementRecorder& operator=(const AnnouncementRecorder&) = delete;

    // The list is created on first use and is the same one on each call, so a reference taken
    // before a click shows what the click added.
    static std::vector<Announcement>& announcements()
    {
        static std::vector<Announcement> announcements;
        return announcements;
    }
};
#endif

// Receives the addresses the window asks the desktop to open.
class UrlReceiver : public QObject {
    Q_OBJECT

public:
    // In order of arrival with repeats kept, so opening a page twice shows up as two entries.
    QList<QUrl> urls;

public slots:
    // Called by its name through Qt's meta-object system, so it has to stay a slot that takes one
    // QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs the private slots as tests. One ending in _data supplies the rows for its namesake,
// and init and cleanup run around each row.
class TestActions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsThePrice_data();
    void showsThePrice();
    void badCountsAreReportedAndKeepThePrice_data();
    void badCountsAreReportedAndKeepThePrice();
    void correctedCountIsPricedOnTheNextClick();
    void onlyAClickComputes();
    void separatorChangeAppliesToTheNextClick();
    void linkOpensTheMakersPage();
    void linkThatCannotOpenShowsTheNotice();
    void screenReadersPressTheLink_data();
    void screenReadersPressTheLink();

private:
    void openWindow(TForm1::UrlOpener openUrl = &QDesktopServices::openUrl);
    // Searches the current window at any depth by object name and gives null if nothing of that
    // type matches. The pointer dies with the window, so fetch it again after openWindow.
    template <typename Widget = QWidget> Widget* control(const QString& name) const
    {
        return window_->findChild<Widget*>(name);
    }
    void typeCount(const QString& text);
    std::vector<SeenBox> clickCalculate();
    // The bare text of the price box, without the unit that stands beside it in Label2.
    QString price() const { return control<QLineEdit>(QStringLiteral("Edit2"))->text(); }

    // Owns the window under test; openWindow puts another in its place.
    std::unique_ptr<TForm1> window_;
};

void TestActions::init()
{
    openWindow();
}

// Also runs when a test has failed and returned early, so its window does not linger into the next
// one.
void TestActions::cleanup()
{
    window_.reset();
}

void TestActions::openWindow(TForm1::UrlOpener openUrl)
{
    // The new window is complete before the assignment destroys the old one that init opened.
    window_ = std::make_unique<TForm1>(std::move(openUrl));
    window_->show();
    // Focus checks need an active window. On failure this returns from openWindow only, not from
    // the calling test.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Replaces the count the way a user would: click into the field, select everything, delete, type.
// An empty text just leaves the field cleared. The comparison at the end makes sure that odd input
// such as "abc" reaches the calculation as typed.
void TestActions::typeCount(const QString& text)
{
    auto* edit = control<QLineEdit>(QStringLiteral("Edit1"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

// Returns the boxes the click raised, already closed; an empty list means the calculation went
// through without one.
std::vector<SeenBox> TestActions::clickCalculate()
{
    return dismissBoxesDuring(
        [this] { QTest::mouseClick(control(QStringLiteral("Button1")), Qt::LeftButton); });
}

// The count is text with a decimal comma, and option is the number in the RadioButton's name, so 8
// stands for six months. From "fraction" on, the rows hold spellings that must still give a price:
// outer blanks are ignored, 3E1 reads as 30, and a minus sign or a lone comma is accepted.
void TestActions::showsThePrice_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("price");
    QTest::newRow("one tip, one week") << "1" << 1 << "4,80";
    QTest::newRow("3 tips, two weeks") << "3" << 2 << "27,30";
    QTest::newRow("31 tips, six months") << "31" << 8 << "2125,30";
    QTest::newRow("100 tips, two months") << "100" << 4 << "1062,40";
    QTest::newRow("fraction") << "1,5" << 1 << "7,10";
    QTest::newRow("spaces and fraction") << "  30,5 " << 1 << "105,10";
    QTest::newRow("exponent") << "3E1" << 3 << "395,50";
    QTest::newRow("negative") << "-3" << 8 << "98,60";
    QTest::newRow("lone separator") << "," << 5 << "57,60";
}

void TestActions::showsThePrice()
{
    QFETCH(QString, count);
    QFETCH(int, option);
    QFETCH(QString, price);
    typeCount(count);
    QTest::mouseClick(control(QStringLiteral("RadioButton%1").arg(option)), Qt::LeftButton);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Created after the typing and the choice of option, so that only announcements caused by the
    // click are counted.
    const AnnouncementRecorder recorder;
#endif
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(this->price(), price);
    // The calculation must not tidy up the field: "  30,5 " keeps its blanks.
    QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), count);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The price box announces the price with its unit, after what the screen
    // reader is saying.
    const auto& announcements = AnnouncementRecorder::announcements();
    QCOMPARE(announcements.size(), std::size_t(1));
    QCOMPARE(announcements[0].source, control(QStringLiteral("Edit2")));
    QCOMPARE(announcements[0].message, price + QStringLiteral(" Olva"));
    QCOMPARE(announcements[0].politeness, QAccessible::AnnouncementPoliteness::Polite);
#endif
}

// The quoted text is the input unchanged, blanks included. Blanks around a number are fine, but
// the one inside " 1 000 " is not. 1e500 exceeds the largest double, about 1.8e308, whereas 1e18
// is still a valid count and fails only when its price is worked out, hence the different message.
void TestActions::badCountsAreReportedAndKeepThePrice_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "abc"
                                  << "'abc' is not a valid floating point value.";
    QTest::newRow("empty") << ""
                           << "'' is not a valid floating point value.";
    QTest::newRow("foreign separator") << "1.5"
                                       << "'1.5' is not a valid floating point value.";
    QTest::newRow("spaces echoed") << " 1 000 "
                                   << "' 1 000 ' is not a valid floating point value.";
    QTest::newRow("beyond the double range") << "1e500"
                                             << "Floating point overflow.";
    QTest::newRow("price beyond 64 bits") << "1e18"
                                          << "Invalid floating point operation.";
}

void TestActions::badCountsAreReportedAndKeepThePrice()
{
    QFETCH(QString, count);
    QFETCH(QString, message);
    // A good calculation comes first, so that there is a price on show for the bad count to leave
    // alone.
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(price(), QStringLiteral("4,80"));

    typeCount(count);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Starts after the first click, whose announcement would otherwise be found below.
    const AnnouncementRecorder recorder;
#endif
    const auto boxes = clickCalculate();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The error box is read; the price, which stays, is not announced.
    QVERIFY(AnnouncementRecorder::announcements().empty());
#endif
    // Stops the test here if no box came up; boxes[0] would then be out of range.
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, TApplication::title());
    QCOMPARE(price(), QStringLiteral("4,80"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), count);
}

void TestActions::correctedCountIsPricedOnTheNextClick()
{
    typeCount(QStringLiteral("3x"));
    QCOMPARE(clickCalculate().size(), std::size_t(1));
    // Still empty, since this window has not yet worked out a price.
    QCOMPARE(price(), QString());
    // Takes only the x off "3x". Had the error left the text selected, Backspace would clear the 3
    // as well and the next click would fail.
    QTest::keyClick(control(QStringLiteral("Edit1")), Qt::Key_Backspace);
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(price(), QStringLiteral("13,90"));
}

void TestActions::onlyAClickComputes()
{
    auto* edit1 = control<QLineEdit>(QStringLiteral("Edit1"));
    auto* edit2 = control<QLineEdit>(QStringLiteral("Edit2"));

    // Neither Enter nor Escape presses the button, wherever the focus is.
    for (QWidget* target : {static_cast<QWidget*>(edit1), control(QStringLiteral("Button1"))}) {
        // Gives the focus as the Tab key would, without a click that could itself press the
        // button.
        target->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    QCOMPARE(edit2->text(), QString());

    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(edit2->text(), QStringLiteral("4,80"));

    // Typing a count or choosing an option leaves the shown price.
    typeCount(QStringLiteral("5"));
    QTest::mouseClick(control(QStringLiteral("RadioButton3")), Qt::LeftButton);
    // In a group of option buttons the Down key moves the choice on, here from RadioButton3 to
    // RadioButton4. Neither way of choosing may touch the price.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(edit2->text(), QStringLiteral("4,80"));

    // Whatever the user typed into the price box goes with the next price.
    QTest::mouseClick(edit2, Qt::LeftButton);
    QTest::keyClicks(edit2, QStringLiteral("egal"));
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    // The price for five tips with the option that the Down key reached; "egal" is gone.
    QCOMPARE(edit2->text(), QStringLiteral("185,00"));
}

void TestActions::separatorChangeAppliesToTheNextClick()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the separator comes from the user's decimal symbol, not from Qt's locale; "
          "tst_RegionalSettings changes that symbol");
#endif
    // The test proves something only if the separator starts as a comma.
    QCOMPARE(TApplication::decimalSeparator(), U',');
    QLocale::setDefault(QLocale::c());
    QEvent change(QEvent::LocaleChange);
    // Setting Qt's default locale notifies nobody, so the event is sent to the application by
    // hand.
    QCoreApplication::sendEvent(qApp, &change);
    // Runs on an early return too; otherwise a failed check here would leave later tests with the
    // point as separator.
    const auto restore = qScopeGuard([] {
        QLocale::setDefault(QLocale::system());
        QEvent back(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &back);
    });

    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(price(), QStringLiteral("4.80"));
    typeCount(QStringLiteral("2.5"));
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(price(), QStringLiteral("11.70"));
    // The comma that was right before is now refused: one separator counts at a time.
    typeCount(QStringLiteral("2,5"));
    const auto boxes = clickCalculate();
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].text, QStringLiteral("'2,5' is not a valid floating point value."));
}

void TestActions::linkOpensTheMakersPage()
{
    UrlReceiver receiver;
    // From here on, openUrl hands http addresses to the receiver's slot instead of starting a
    // browser. Another scheme would bypass it.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &receiver, "open");
    // Declared after the receiver and so run before it is destroyed, which keeps Qt from holding a
    // dead handler.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });

    auto* link = control(QStringLiteral("Label11"));
    // Only the left button follows the link.
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(receiver.urls.size(), 0);
    const auto boxes = dismissBoxesDuring([link] { QTest::mouseClick(link, Qt::LeftButton); });
    QCOMPARE(boxes.size(), std::size_t(0));
    // Compares the whole list, so a second opening by the same click would fail too.
    QCOMPARE(receiver.urls, QList<QUrl>{QUrl(QStringLiteral(LOTTOPREIS_MAKER_URL))});
    QCOMPARE(receiver.urls.front().path(), QStringLiteral("/micronation/valdrop/"));
    QCOMPARE(receiver.urls.front().scheme(), QStringLiteral("http"));
}

void TestActions::linkThatCannotOpenShowsTheNotice()
{
    QList<QUrl> asked;
    // This opener notes the address and reports failure, which makes the notice appear without
    // relying on the desktop.
    openWindow([&asked](const QUrl& url) {
        asked << url;
        return false;
    });
    auto* link = control(QStringLiteral("Label11"));
    const auto boxes = dismissBoxesDuring([link] { QTest::mouseClick(link, Qt::LeftButton); });
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral(LOTTOPREIS_MAKER_URL))});
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].text, QStringLiteral("Internetseite konnte nicht geöffnet werden!"));
    // A plain notice, unlike the Critical icon of a refused count.
    QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(price(), QString());
}

// The notices are the box texts expected for each answer of the opener; an empty list means that
// no box may appear.
void TestActions::screenReadersPressTheLink_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("the page opens") << true << QStringList{};
    QTest::newRow("it cannot") << false
                               << QStringList{QStringLiteral("Internetseite konnte nicht geöffnet werden!")};
}

void TestActions::screenReadersPressTheLink()
{
    // A screen reader activates a link by its first action: Orca presses it,
    // and Qt's UI Automation provider presses it for NVDA's and Narrator's
    // Invoke. It does what a click does, and the focus stays where it was.
    QFETCH(bool, opens);
    QFETCH(QStringList, notices);
    QList<QUrl> asked;
    openWindow([&asked, opens](const QUrl& url) {
        asked << url;
        return opens;
    });
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, control(QStringLiteral("Edit1")));
    QAccessibleActionInterface* actions
        = QAccessible::queryAccessibleInterface(control(QStringLiteral("Label11")))->actionInterface();
    QVERIFY(actions);
    // The press action has to come first, because the first action is the one assistive tools
    // trigger.
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    const auto boxes
        = dismissBoxesDuring([actions] { actions->doAction(QAccessibleActionInterface::pressAction()); });
    QCOMPARE(asked, QList<QUrl>{QUrl(QStringLiteral(LOTTOPREIS_MAKER_URL))});
    QStringList texts;
    for (const SeenBox& box : boxes)
        texts << box.text;
    QCOMPARE(texts, notices);
    // The focus stays where it was, but for the notice's while it is up.
    auto* link = control(QStringLiteral("Label11"));
    // A notice takes the focus, and it may return only once the window is active again, so the old
    // place is compared only where no box came up.
    if (notices.isEmpty())
        QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(!link->hasFocus());

    // It has no other actions, and takes no focus when asked for it.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // Still the one address from the press above.
    QCOMPARE(asked.size(), 1);
    QVERIFY(!link->hasFocus());
}

// Written out instead of using Qt's test macro because the window and the checks need a
// TApplication. The result is the number of failed tests, so 0 means success.
int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestActions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Actions.moc"
