// The user changes the decimal symbol while the window is open, as Windows'
// control panel does: the new symbol is stored in the regional settings and
// announced to every window with WM_SETTINGCHANGE "intl".
#include "Application.h"
#include "MessageBoxes.h"
#include "Unit1.h"

#include <QLineEdit>
#include <QTest>

#include <qt_windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::wstring userDecimalSymbol()
{
    wchar_t symbol[8] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, int(std::size(symbol)));
    return {symbol, std::size_t(std::max(length - 1, 0))};
}

bool setAndAnnounceDecimalSymbol(const std::wstring& symbol)
{
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol.c_str()))
        return false;
    DWORD_PTR answer = 0;
    const bool announced
        = SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                              SMTO_ABORTIFHUNG, 5000, &answer)
        != 0;
    QCoreApplication::processEvents();
    return announced;
}

} // namespace

class TestRegionalSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nextClickUsesTheAnnouncedSymbol_data();
    void nextClickUsesTheAnnouncedSymbol();

private:
    QLineEdit* edit(const QString& name) const { return window_->findChild<QLineEdit*>(name); }
    void typeCount(const QString& text);
    std::vector<SeenBox> clickCalculate();

    std::unique_ptr<TForm1> window_;
};

void TestRegionalSettings::initTestCase()
{
    // Only real windows receive the announcement, so not on the offscreen
    // platform.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QCOMPARE(userDecimalSymbol(), std::wstring(L","));
    QCOMPARE(TApplication::decimalSeparator(), U',');
}

void TestRegionalSettings::init()
{
    window_ = std::make_unique<TForm1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestRegionalSettings::cleanup()
{
    window_.reset();
}

void TestRegionalSettings::typeCount(const QString& text)
{
    QLineEdit* count = edit(QStringLiteral("Edit1"));
    QTest::mouseClick(count, Qt::LeftButton);
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(count, Qt::Key_Delete);
    QTest::keyClicks(count, text);
    QCOMPARE(count->text(), text);
}

std::vector<SeenBox> TestRegionalSettings::clickCalculate()
{
    return dismissBoxesDuring([this] {
        QTest::mouseClick(window_->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
}

void TestRegionalSettings::nextClickUsesTheAnnouncedSymbol_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("comma to full stop") << ","
                                        << ".";
    QTest::newRow("full stop to comma") << "."
                                        << ",";
    QTest::newRow("first of two characters") << ","
                                             << ".,";
}

void TestRegionalSettings::nextClickUsesTheAnnouncedSymbol()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const std::wstring original = userDecimalSymbol();
    const auto restore = qScopeGuard([&original] { setAndAnnounceDecimalSymbol(original); });
    // A number as the user types or reads it with the symbol's first character.
    const auto written
        = [](QString number, const QString& symbol) { return number.replace(u'.', symbol.front()); };

    QVERIFY(setAndAnnounceDecimalSymbol(before.toStdWString()));
    const QString oldCount = written(QStringLiteral("2.5"), before);
    typeCount(oldCount);
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    const QString oldPrice = written(QStringLiteral("11.70"), before);
    QCOMPARE(edit(QStringLiteral("Edit2"))->text(), oldPrice);

    QVERIFY(setAndAnnounceDecimalSymbol(after.toStdWString()));
    // What is shown stays as it was written.
    QCOMPARE(edit(QStringLiteral("Edit2"))->text(), oldPrice);

    // The next click reads the count with the new symbol, so the old one no
    // longer makes a number,
    const auto boxes = clickCalculate();
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].text, QStringLiteral("'%1' is not a valid floating point value.").arg(oldCount));
    QCOMPARE(edit(QStringLiteral("Edit2"))->text(), oldPrice);

    // and writes the price with it.
    typeCount(written(QStringLiteral("2.5"), after));
    QCOMPARE(clickCalculate().size(), std::size_t(0));
    QCOMPARE(edit(QStringLiteral("Edit2"))->text(), written(QStringLiteral("11.70"), after));
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TestRegionalSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RegionalSettings.moc"
