// The main window: the tip count, the validity options, the price, and the
// payment notes, prize table and credits beside them.
#pragma once

#include <QDesktopServices>
#include <QWidget>

#include <array>
#include <functional>

class LinkLabel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QUrl;

namespace pricing {
struct TValidityOption;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // openUrl asks the desktop to show an address in the browser and says
    // whether it could.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TForm1(UrlOpener openUrl = &QDesktopServices::openUrl, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button1Click();
    void Label11Click();
    std::array<QRadioButton*, 8> radioButtons() const;
    const pricing::TValidityOption& checkedOption() const;
    void colourLink();
    void fitOuterBounds();

    UrlOpener openUrl_;
    // The factor the design is scaled by to fit the captions' font.
    double scale_ = 1;
    bool boundsFitted_ = false;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QPushButton* Button1;
    QLineEdit* Edit2;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QGroupBox* GroupBox2;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QGroupBox* GroupBox3;
    QLabel* Label9;
    QLabel* Label10;
    LinkLabel* Label11;
};
