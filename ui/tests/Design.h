// The window's controls as designed for Tahoma at 96 dpi: positions relative
// to the parent, and for the labels that size themselves the size Tahoma
// gives their text.
#pragma once

#include <QRect>
#include <QString>

#include <vector>

struct DesignedControl {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry;
    bool sizesToText;
    QString caption;
    int pixelSize; // 11 px is 8 pt, 13 px is 10 pt
    bool underline;
};

inline const std::vector<DesignedControl>& designedControls()
{
    // "Olva" prize lines: the spaces line up the amounts.
    const auto prize = [](const char* head, int spaces, const char* amount) {
        return QString::fromUtf8(head) + QString(spaces, u' ') + QString::fromUtf8(amount);
    };
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    static const std::vector<DesignedControl> controls{
        {"Label1", "QLabel", "Form1", {8, 16, 101, 16}, true, text("Anzahl der Tipps:"), 13, false},
        {"Label2", "QLabel", "Form1", {136, 304, 27, 16}, true, text("Olva"), 13, false},
        {"Edit1", "QLineEdit", "Form1", {120, 16, 49, 21}, false, text("1"), 11, false},
        {"RadioGroup1", "QGroupBox", "Form1", {8, 48, 161, 217}, false, text("Gültigkeitsdauer"), 11, false},
        // The option buttons sit at 16, 72 + 24 (k - 1) in the window.
        {"RadioButton1",
         "QRadioButton",
         "RadioGroup1",
         {8, 24, 145, 17},
         false,
         text("1 Woche (1 Ziehung)"),
         11,
         false},
        {"RadioButton2",
         "QRadioButton",
         "RadioGroup1",
         {8, 48, 145, 17},
         false,
         text("2 Wochen (2 Ziehungen)"),
         11,
         false},
        {"RadioButton3",
         "QRadioButton",
         "RadioGroup1",
         {8, 72, 145, 17},
         false,
         text("4 Wochen (4 Ziehungen)"),
         11,
         false},
        {"RadioButton4",
         "QRadioButton",
         "RadioGroup1",
         {8, 96, 145, 17},
         false,
         text("2 Monate (9 Ziehungen)"),
         11,
         false},
        {"RadioButton5",
         "QRadioButton",
         "RadioGroup1",
         {8, 120, 145, 17},
         false,
         text("3 Monate (14 Ziehungen)"),
         11,
         false},
        {"RadioButton6",
         "QRadioButton",
         "RadioGroup1",
         {8, 144, 145, 17},
         false,
         text("4 Monate (19 Ziehungen)"),
         11,
         false},
        {"RadioButton7",
         "QRadioButton",
         "RadioGroup1",
         {8, 168, 145, 17},
         false,
         text("5 Monate (23 Ziehungen)"),
         11,
         false},
        {"RadioButton8",
         "QRadioButton",
         "RadioGroup1",
         {8, 192, 145, 17},
         false,
         text("6 Monate (28 Ziehungen)"),
         11,
         false},
        {"Button1", "QPushButton", "Form1", {8, 272, 161, 25}, false, text("Preis errechnen"), 11, false},
        {"Edit2", "QLineEdit", "Form1", {8, 304, 121, 21}, false, text(""), 11, false},
        {"GroupBox1", "QGroupBox", "Form1", {176, 8, 217, 105}, false, text("Hinweise"), 11, false},
        {"Label4",
         "QLabel",
         "GroupBox1",
         {8, 16, 201, 81},
         false,
         text("Bitte überweisen Sie den unten angegebenen Preis für die gewählte Losgültigkeitskombination "
              "an das Konto 1066 der Bank Olvenischer Republiken. Vermerken Sie bitte bei Abgabe des Tipps "
              "dessen Gültigkeit."),
         11,
         false},
        {"GroupBox2", "QGroupBox", "Form1", {176, 120, 217, 105}, false, text("Gewinne"), 11, false},
        {"Label3",
         "QLabel",
         "GroupBox2",
         {40, 80, 133, 13},
         true,
         prize("6 Richtige:", 3, "3 000 000 Olva"),
         11,
         false},
        {"Label5",
         "QLabel",
         "GroupBox2",
         {40, 16, 133, 13},
         true,
         prize("2 Richtige:", 17, "3 Olva"),
         11,
         false},
        {"Label6",
         "QLabel",
         "GroupBox2",
         {40, 32, 133, 13},
         true,
         prize("3 Richtige:", 15, "15 Olva"),
         11,
         false},
        {"Label7",
         "QLabel",
         "GroupBox2",
         {40, 48, 133, 13},
         true,
         prize("4 Richtige:", 13, "300 Olva"),
         11,
         false},
        {"Label8",
         "QLabel",
         "GroupBox2",
         {40, 64, 133, 13},
         true,
         prize("5 Richtige:", 8, "15 000 Olva"),
         11,
         false},
        {"GroupBox3", "QGroupBox", "Form1", {176, 232, 217, 89}, false, text("Copyrights"), 11, false},
        {"Label9",
         "QLabel",
         "GroupBox3",
         {7, 20, 178, 29},
         false,
         text("Preis- und Gewinnsystem: Olvenische Staatslotterien"),
         11,
         false},
        {"Label10", "QLabel", "GroupBox3", {7, 52, 178, 29}, false, text("Software:"), 11, false},
        {"Label11", "QLabel", "GroupBox3", {8, 64, 38, 13}, true, text("Valdrop"), 11, true},
    };
    return controls;
}
