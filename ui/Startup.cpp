#include "Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include <memory>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#endif

namespace {

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

void AnswerHelpOrVersion(int argc, char** argv)
{
    QCommandLineParser parser;
    // "-platform" is Qt's option, not -p -l -a ...; Qt's options are unknown
    // here and left to Qt.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Price calculator for tips in the Olvenian state lottery."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(argumentList(argc, argv));
    const QStringList asked = parser.optionNames();
    if (asked.isEmpty())
        return;

    QCoreApplication::setApplicationName(QStringLiteral("Lottopreis"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LOTTOPREIS_VERSION));
    // Qt's options for --help-all come from Qt's GUI application object.
    // Where Qt would look for a display server, that runs on Qt's offscreen
    // platform: the answer is text, and there may be no display.
    std::vector<char*> qtArguments{argv[0]};
    const bool withQtOptions = parser.isSet(QStringLiteral("help-all"));
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QByteArray platformOption("-platform");
    QByteArray offscreen("offscreen");
    if (withQtOptions)
        qtArguments.insert(qtArguments.end(), {platformOption.data(), offscreen.data()});
#endif
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    const std::unique_ptr<QCoreApplication> answering = withQtOptions
        ? std::make_unique<QApplication>(qtArgumentCount, qtArguments.data())
        : std::make_unique<QCoreApplication>(qtArgumentCount, qtArguments.data());
    // Only what was asked, so that the parser answers it as it always does,
    // without taking Qt's options or the window's ignored arguments for errors.
    QStringList request{QCoreApplication::arguments().constFirst()};
    for (const QString& name : asked)
        request.append(QStringLiteral("--") + name);
    parser.process(request);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// The line for a start that found no display to open, or none where the user
// chose the platform: then Qt's own messages say what failed.
QString noDisplayLine(int argc, char** argv)
{
    const QStringList arguments = argumentList(argc, argv);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("name"));
    const QCommandLineOption display(QStringLiteral("display"), QString(), QStringLiteral("display"));
    parser.addOptions({platform, display});
    parser.parse(arguments);
    if (parser.isSet(platform) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};

    // Named in the order Qt tries them.
    QStringList displays;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        displays.append(qEnvironmentVariable("WAYLAND_DISPLAY") + QStringLiteral(" (WAYLAND_DISPLAY)"));
    if (parser.isSet(display))
        displays.append(parser.value(display) + QStringLiteral(" (-display)"));
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        displays.append(qEnvironmentVariable("DISPLAY") + QStringLiteral(" (DISPLAY)"));

    const QString missing = displays.isEmpty()
        ? QStringLiteral("no display to open (DISPLAY and WAYLAND_DISPLAY are not set)")
        : QStringLiteral("cannot open the display ") + displays.join(QStringLiteral(" or "));
    return QFileInfo(arguments.value(0)).fileName() + QStringLiteral(": ") + missing
        + QStringLiteral("; start it in a desktop session, or choose a platform with -platform");
}

const char* orNull(const QByteArray& text)
{
    return text.isNull() ? nullptr : text.constData();
}

// Qt's message handler is a plain function: what it needs lives here for the
// time of the start.
class StartMessages {
public:
    static void hold(int argc, char** argv)
    {
        noDisplay = noDisplayLine(argc, argv);
        qtHandler = qInstallMessageHandler(take);
    }

    static void passOn()
    {
        const std::scoped_lock lock(mutex);
        qInstallMessageHandler(qtHandler);
        passOnHeld();
    }

private:
    struct Message {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const std::scoped_lock lock(mutex);
        if (type != QtFatalMsg) {
            held.append({type, context.file, context.line, context.function, context.category, text});
            return;
        }
        // The one fatal error while the application object is made: Qt's
        // platform did not start.
        if (noDisplay.isEmpty()) {
            passOnHeld();
            qtHandler(type, context, text);
        } else {
            std::fputs(qPrintable(noDisplay + u'\n'), stderr);
        }
        // Not exit(): Qt's clean-up would meet a half-made application object.
        std::_Exit(EXIT_FAILURE);
    }

    static void passOnHeld()
    {
        for (const Message& message : std::as_const(held)) {
            const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                             orNull(message.category));
            qtHandler(message.type, context, message.text);
        }
        held.clear();
    }

    static inline std::mutex mutex;
    static inline QtMessageHandler qtHandler = nullptr;
    static inline QList<Message> held;
    static inline QString noDisplay;
};

} // namespace

char** HoldStartMessages(int argc, char** argv)
{
    StartMessages::hold(argc, argv);
    return argv;
}

void PassOnStartMessages()
{
    StartMessages::passOn();
}

#else

// Windows and macOS always have their display; a platform that does not
// start there is a broken installation, which Qt's own words are for.
char** HoldStartMessages(int /*argc*/, char** argv)
{
    return argv;
}

void PassOnStartMessages()
{ }

#endif
