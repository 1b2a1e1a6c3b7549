// The yardstick for Lottopreis's own start-up: the window's 26 controls with
// their texts and fonts, placed where the design puts them, and nothing else
// the program does before its window is shown (no icon, no style of its own,
// no fitting to the font, no font registered, no screen-reader support).
// startup.sh runs it where fontconfig itself finds Tahoma.
#include "pricing.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

QFont tahoma(int pixelSize, bool underline = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setUnderline(underline);
    return font;
}

template <typename Widget> Widget* place(Widget* widget, const QRect& geometry)
{
    widget->setGeometry(geometry);
    return widget;
}

QLabel* wrapping(QLabel* label)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QString prize(int correct, int spaces, const char* amount)
{
    return QStringLiteral("%1 Richtige:%2%3 Olva")
        .arg(correct)
        .arg(QString(spaces, u' '), QLatin1String(amount));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lottopreis"));
    window.setFont(tahoma(11));
    window.move(192, 114);
    window.resize(398, 327);

    place(new QLabel(QStringLiteral("Anzahl der Tipps:"), &window), {8, 16, 101, 16})->setFont(tahoma(13));
    place(new QLabel(QStringLiteral("Olva"), &window), {136, 304, 27, 16})->setFont(tahoma(13));
    place(new QLineEdit(QStringLiteral("1"), &window), {120, 16, 49, 21});
    auto* options = place(new QGroupBox(QStringLiteral("Gültigkeitsdauer"), &window), {8, 48, 161, 217});
    for (int k = 0; k < int(pricing::ValidityOptions.size()); ++k) {
        const std::string_view caption = pricing::ValidityOptions[k].Caption;
        auto* button
            = new QRadioButton(QString::fromUtf8(caption.data(), qsizetype(caption.size())), options);
        place(button, {8, 24 + 24 * k, 145, 17})->setChecked(k == 0);
    }
    place(new QPushButton(QStringLiteral("Preis errechnen"), &window), {8, 272, 161, 25});
    place(new QLineEdit(&window), {8, 304, 121, 21});

    auto* notes = place(new QGroupBox(QStringLiteral("Hinweise"), &window), {176, 8, 217, 105});
    place(wrapping(new QLabel(
              QStringLiteral("Bitte überweisen Sie den unten angegebenen Preis für die gewählte "
                             "Losgültigkeitskombination an das Konto 1066 der Bank Olvenischer "
                             "Republiken. Vermerken Sie bitte bei Abgabe des Tipps dessen Gültigkeit."),
              notes)),
          {8, 16, 201, 81});

    auto* prizes = place(new QGroupBox(QStringLiteral("Gewinne"), &window), {176, 120, 217, 105});
    place(new QLabel(prize(6, 3, "3 000 000"), prizes), {40, 80, 133, 13});
    place(new QLabel(prize(2, 17, "3"), prizes), {40, 16, 133, 13});
    place(new QLabel(prize(3, 15, "15"), prizes), {40, 32, 133, 13});
    place(new QLabel(prize(4, 13, "300"), prizes), {40, 48, 133, 13});
    place(new QLabel(prize(5, 8, "15 000"), prizes), {40, 64, 133, 13});

    auto* credits = place(new QGroupBox(QStringLiteral("Copyrights"), &window), {176, 232, 217, 89});
    place(
        wrapping(new QLabel(QStringLiteral("Preis- und Gewinnsystem: Olvenische Staatslotterien"), credits)),
        {7, 20, 178, 29});
    place(wrapping(new QLabel(QStringLiteral("Software:"), credits)), {7, 52, 178, 29});
    place(new QLabel(QStringLiteral("Valdrop"), credits), {8, 64, 38, 13})->setFont(tahoma(11, true));

    window.show();
    return QApplication::exec();
}
