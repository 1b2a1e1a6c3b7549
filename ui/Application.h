// The program's frame: the one place where errors and notices reach the user,
// the application title and the user's decimal separator.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>

#include <functional>

class TApplication : public QApplication, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The caption of every message box, made from the executable's name.
    static QString title();
    // The user's decimal separator, as last read from the regional settings:
    // at start and whenever the system announces that they changed.
    static char32_t decimalSeparator();

protected:
    bool event(QEvent* event) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    static TApplication* self();
    void readFormatSettings();

    QString title_;
    char32_t decimalSeparator_ = U'.';
};

// "PRICES.EXE" -> "Prices": the file name without its directory, cut at its
// first ".", every character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The text of the error box for an error's message: a full stop is appended
// unless the message is empty or ends in ".", "!", ",", a space or the like.
QString ErrorBoxText(const QString& message);

// Runs an event handler. An error it raises ends it and is shown in the
// error box; the program carries on. Every handler runs through here, as Qt
// is not built to let exceptions pass through its event delivery.
void RunHandler(const std::function<void()>& handler);

// A modal notice with the text unchanged, no icon and one "OK" button.
void ShowNotice(const QString& text);
