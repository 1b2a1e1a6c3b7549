// The window's controls as designed for Tahoma at 96 dpi: positions relative
// to the parent, and for the labels that size themselves the size Tahoma
// gives their text.
#pragma once

#include <QRect>
#include <QString>

#include <vector>

// One row of the design: a control, where it sits and how its text looks. Names and classes are
// plain strings, so the table needs none of the window's headers.
struct DesignedControl {
    // Unique in the table, so a control can be looked up by it.
    const char* name;
    const char* className;
    // Form1 is the window itself. Another parent has its own row further up, so walking the table
    // in order meets a frame before its contents.
    const char* parent;
    // RadioButton3 at 8, 72 in RadioGroup1 at 8, 48 lies at 16, 120 in the window.
    QRect geometry;
    // When true, the width and height follow from the caption and change with the font; when
    // false, the design fixes them.
    bool sizesToText;
    // A point is 96/72 px here: 8 pt make 10.67 and 10 pt make 13.33, each rounded to a whole
    // pixel.
    int pixelSize; // 11 px is 8 pt, 13 px is 10 pt
    bool underline;
    // For a frame this is its title, for Edit1 and Edit2 the text they start with.
    QString caption;
};

// The table is built on the first call and shared from then on, so references into it stay valid.
// Rows are not in reading order: Label3 with the top prize precedes Label5 but lies below Label8.
inline const std::vector<DesignedControl>& designedControls()
{
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // "Olva" prize lines: the spaces line up the amounts.
    const auto prize = [](const char* head, int spaces, const char* amount) {
        // One more digit in the amount takes two spaces less, a blank in it one less: 3, 15 and
        // 300 have 17, 15 and 13 spaces, and 15 000 has 13 - 4 - 1 = 8.
        return QString::fromUtf8(head) + QString(spaces, u' ') + QString::fromUtf8(amount);
    };
    // One paragraph without line breaks; the blanks that end the first two pieces keep the words
    // apart where the literals join.
    const QString paymentNote
        = text("Bitte überweisen Sie den unten angegebenen Preis für die gewählte "
               "Losgültigkeitskombination an das Konto 1066 der Bank Olvenischer "
               "Republiken. Vermerken Sie bitte bei Abgabe des Tipps dessen Gültigkeit.");
    // The option buttons sit at 16, 72 + 24 (k - 1) in the window.
    // clang-format off
    static const std::vector<DesignedControl> controls{
    //   name            className       parent         geometry              sizesToText, pixelSize, underline, caption
        {"Label1",       "QLabel",       "Form1",       {8, 16, 101, 16},     true,  13, false, text("Anzahl der Tipps:")},
        {"Label2",       "QLabel",       "Form1",       {136, 304, 27, 16},   true,  13, false, text("Olva")},
        {"Edit1",        "QLineEdit",    "Form1",       {120, 16, 49, 21},    false, 11, false, text("1")},
        {"RadioGroup1",  "QGroupBox",    "Form1",       {8, 48, 161, 217},    false, 11, false, text("Gültigkeitsdauer")},
        {"RadioButton1", "QRadioButton", "RadioGroup1", {8, 24, 145, 17},     false, 11, false, text("1 Woche (1 Ziehung)")},
        {"RadioButton2", "QRadioButton", "RadioGroup1", {8, 48, 145, 17},     false, 11, false, text("2 Wochen (2 Ziehungen)")},
        {"RadioButton3", "QRadioButton", "RadioGroup1", {8, 72, 145, 17},     false, 11, false, text("4 Wochen (4 Ziehungen)")},
        {"RadioButton4", "QRadioButton", "RadioGroup1", {8, 96, 145, 17},     false, 11, false, text("2 Monate (9 Ziehungen)")},
        {"RadioButton5", "QRadioButton", "RadioGroup1", {8, 120, 145, 17},    false, 11, false, text("3 Monate (14 Ziehungen)")},
        {"RadioButton6", "QRadioButton", "RadioGroup1", {8, 144, 145, 17},    false, 11, false, text("4 Monate (19 Ziehungen)")},
        {"RadioButton7", "QRadioButton", "RadioGroup1", {8, 168, 145, 17},    false, 11, false, text("5 Monate (23 Ziehungen)")},
        {"RadioButton8", "QRadioButton", "RadioGroup1", {8, 192, 145, 17},    false, 11, false, text("6 Monate (28 Ziehungen)")},
        {"Button1",      "QPushButton",  "Form1",       {8, 272, 161, 25},    false, 11, false, text("Preis errechnen")},
        {"Edit2",        "QLineEdit",    "Form1",       {8, 304, 121, 21},    false, 11, false, text("")},
        {"GroupBox1",    "QGroupBox",    "Form1",       {176, 8, 217, 105},   false, 11, false, text("Hinweise")},
        {"Label4",       "QLabel",       "GroupBox1",   {8, 16, 201, 81},     false, 11, false, paymentNote},
        {"GroupBox2",    "QGroupBox",    "Form1",       {176, 120, 217, 105}, false, 11, false, text("Gewinne")},
        {"Label3",       "QLabel",       "GroupBox2",   {40, 80, 133, 13},    true,  11, false, prize("6 Richtige:", 3, "3 000 000 Olva")},
        {"Label5",       "QLabel",       "GroupBox2",   {40, 16, 133, 13},    true,  11, false, prize("2 Richtige:", 17, "3 Olva")},
        {"Label6",       "QLabel",       "GroupBox2",   {40, 32, 133, 13},    true,  11, false, prize("3 Richtige:", 15, "15 Olva")},
        {"Label7",       "QLabel",       "GroupBox2",   {40, 48, 133, 13},    true,  11, false, prize("4 Richtige:", 13, "300 Olva")},
        {"Label8",       "QLabel",       "GroupBox2",   {40, 64, 133, 13},    true,  11, false, prize("5 Richtige:", 8, "15 000 Olva")},
        {"GroupBox3",    "QGroupBox",    "Form1",       {176, 232, 217, 89},  false, 11, false, text("Copyrights")},
        {"Label9",       "QLabel",       "GroupBox3",   {7, 20, 178, 29},     false, 11, false, text("Preis- und Gewinnsystem: Olvenische Staatslotterien")},
        {"Label10",      "QLabel",       "GroupBox3",   {7, 52, 178, 29},     false, 11, false, text("Software:")},
        {"Label11",      "LinkLabel",    "GroupBox3",   {8, 64, 38, 13},      true,  11, true,  text("Valdrop")},
    };
    // clang-format on
    return controls;
}
