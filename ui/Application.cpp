#include "Application.h"

#include "Accessibility.h"
#include "DesignStyle.h"
#include "RegionalSettings.h"
#include "Startup.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <exception>

namespace {

// The window's icon, 32 x 32, as the bytes R, G, B, A of each pixel.
alignas(4) constexpr unsigned char MainIconPixels[] = {
#include "MAINICON.inc"
};

// The window is laid out for Tahoma's metrics; Linux desktops rarely have it,
// and wider fonts clip the fixed-size captions. Wine ships a metric twin in a
// folder fontconfig does not search.
void provideTahoma()
{
    // A Tahoma that is installed is the window's font. Only where it is
    // missing is it asked whether the desktop's font settings give another
    // family for it, which runs every substitution rule they have.
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive) || QFontDatabase::hasFamily(tahoma))
        return;
    const QStringList candidates = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("wine/fonts/tahoma.ttf"));
    for (const QString& path : candidates) {
        if (QFontDatabase::addApplicationFont(path) != -1)
            return;
    }
}

// A notice centred on the screen, frame included. Qt's own placement guesses
// the frame (10 and 40 pixels where it cannot tell) and leaves a box on Windows
// well off the centre.
class CentredNotice : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

void showErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, TApplication::title(), ErrorBoxText(message), QMessageBox::Ok);
    MakeMessageReadable(&box);
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, HoldStartMessages(argc, argv)), title_(ApplicationTitle(applicationFilePath()))
{
    PassOnStartMessages();
    readFormatSettings();
    installNativeEventFilter(this);
    setDesktopFileName(QStringLiteral(LOTTOPREIS_APP_ID));
    // The icon's pixels as they are: a PNG goes through QImageReader, which
    // first looks through every image format plugin installed, and that took
    // longer than the rest of the icon.
    setWindowIcon(QIcon(QPixmap::fromImage(QImage(MainIconPixels, 32, 32, QImage::Format_RGBA8888))));
    provideTahoma();
    UseDesignStyle();
    QAccessible::installFactory(&AccessibleInterface);
}

TApplication* TApplication::self()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::title()
{
    return self()->title_;
}

char32_t TApplication::decimalSeparator()
{
    return self()->decimalSeparator_;
}

void TApplication::readFormatSettings()
{
    decimalSeparator_ = ReadDecimalSeparator();
}

// macOS: Qt reports a change of the regional settings as a locale change.
bool TApplication::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        readFormatSettings();
    return QApplication::event(event);
}

// Windows: Qt sends no locale change; the system's announcement reaches only
// the native filters.
bool TApplication::nativeEventFilter(const QByteArray& /*eventType*/, void* message, qintptr* /*result*/)
{
    if (AnnouncesRegionalSettingsChange(message))
        readFormatSettings();
    return false;
}

QString ApplicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot != -1)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}

void ShowNotice(const QString& text)
{
    CentredNotice box(QMessageBox::NoIcon, TApplication::title(), text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    MakeMessageReadable(&box);
    box.exec();
}
