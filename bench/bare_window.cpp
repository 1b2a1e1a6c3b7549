// The yardsticks for start-up: a bare Qt window of Lottopreis's size, and
// (WITH_LABEL) the same window showing one line of text.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lottopreis"));
    window.move(192, 114);
    window.resize(398, 327);
#ifdef WITH_LABEL
    new QLabel(QStringLiteral("Anzahl der Tipps:"), &window);
#endif
    window.show();
    return QApplication::exec();
}
