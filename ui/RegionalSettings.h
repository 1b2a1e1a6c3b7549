// The user's regional settings as far as the program uses them: the decimal
// separator, where each platform keeps it, and the system's notice that the
// settings changed.
#pragma once

// The user's decimal separator as the regional settings give it now, or "."
// where they give none. On Windows the first character of the user's decimal
// symbol (LOCALE_SDECIMAL), asked of the system on every call, as Qt's copy
// of the settings is not renewed while the program runs. Elsewhere the
// decimal point of Qt's locale, which is the system's.
char32_t ReadDecimalSeparator();

// Whether a native message, as Qt's native event filters receive it,
// announces a change of the regional settings. Windows broadcasts
// WM_SETTINGCHANGE with the section "intl", which Qt does not pass on as
// QEvent::LocaleChange; other systems announce none by a native message.
bool AnnouncesRegionalSettingsChange(const void* nativeMessage);
