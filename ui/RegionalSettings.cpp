#include "RegionalSettings.h"

#include <QLocale>
#include <QString>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#endif

namespace {

char32_t firstCharacterOrFullStop(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return characters.isEmpty() ? U'.' : char32_t(characters.front());
}

} // namespace

#ifdef Q_OS_WIN

char32_t ReadDecimalSeparator()
{
    // At most four characters with the terminating null.
    wchar_t symbol[8] = {};
    const int length
        = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, int(std::size(symbol)));
    // The length counts the terminating null; 0 is a failure.
    return firstCharacterOrFullStop(QString::fromWCharArray(symbol, std::max(length - 1, 0)));
}

bool AnnouncesRegionalSettingsChange(const void* nativeMessage)
{
    // Every native message Qt hands to the filters on Windows is an MSG.
    const auto* message = static_cast<const MSG*>(nativeMessage);
    return message->message == WM_SETTINGCHANGE && message->lParam != 0
        && _wcsicmp(reinterpret_cast<const wchar_t*>(message->lParam), L"intl") == 0;
}

#else

char32_t ReadDecimalSeparator()
{
    // The default locale is the system's, as the program never sets another.
    return firstCharacterOrFullStop(QLocale().decimalPoint());
}

bool AnnouncesRegionalSettingsChange(const void* /*nativeMessage*/)
{
    return false;
}

#endif
