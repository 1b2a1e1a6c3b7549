#include "Unit1.h"

#include "Accessibility.h"
#include "Application.h"
#include "Colours.h"
#include "DesignFit.h"
#include "LinkLabel.h"
#include "pricing.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// The window's outer bounds, frame included, and the client area they were
// drawn for: a frame of 4 px at the sides and bottom and 30 px at the top.
constexpr QRect OuterBounds(192, 114, 406, 361);
constexpr QSize DesignedClientSize(398, 327);

// Sizes are character heights in pixels: 11 px is Tahoma 8 pt at 96 dpi,
// 13 px is 10 pt.
QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    // Unhinted metrics scale linearly, so text laid out for 96 dpi still fits
    // its box on a screen scaled to any other.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

template <typename Widget> Widget* place(Widget* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A label that sizes itself to its text, in its own font or the window's.
// It is placed in the box the design gives it, until the design is fitted
// to the font.
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
              const std::optional<QFont>& font = std::nullopt)
{
    auto* label = place(new QLabel(text, parent), name, geometry);
    if (font)
        label->setFont(*font);
    return label;
}

// A label of fixed size whose text wraps at word boundaries.
QLabel* wrappingLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = place(new QLabel(text, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QGroupBox* frame(QWidget* parent, const char* name, const QRect& geometry, const QString& caption)
{
    return place(new QGroupBox(caption, parent), name, geometry);
}

// A prize line; the spaces line the amounts up in the proportional font.
QString prize(int correct, int spaces, const char* amount)
{
    return QStringLiteral("%1 Richtige:%2%3 Olva")
        .arg(correct)
        .arg(QString(spaces, u' '), QLatin1String(amount));
}

} // namespace

TForm1::TForm1(UrlOpener openUrl, QWidget* parent) : QWidget(parent), openUrl_(std::move(openUrl))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lottopreis"));
    setFont(tahoma(11));
    move(OuterBounds.topLeft());
    resize(DesignedClientSize);

    // Created in the tab order: the focus chain follows creation.
    Label1 = label(this, "Label1", {8, 16, 101, 16}, QStringLiteral("Anzahl der Tipps:"), tahoma(13));
    Label2 = label(this, "Label2", {136, 304, 27, 16}, QStringLiteral("Olva"), tahoma(13));
    Edit1 = place(new QLineEdit(QStringLiteral("1"), this), "Edit1", {120, 16, 49, 21});
    Edit1->setAccessibleName(QStringLiteral("Anzahl der Tipps"));
    Label1->setBuddy(Edit1);

    // The option buttons are children of the frame, so that they form one
    // exclusive group and screen readers name the group by its caption. They
    // sit at 16, 72 + 24 (k - 1) in the window.
    RadioGroup1 = frame(this, "RadioGroup1", {8, 48, 161, 217}, QStringLiteral("Gültigkeitsdauer"));
    const auto option = [this](int k) {
        const std::string_view caption = pricing::ValidityOptions[k - 1].Caption;
        auto* button
            = new QRadioButton(QString::fromUtf8(caption.data(), qsizetype(caption.size())), RadioGroup1);
        return place(button, qPrintable(QStringLiteral("RadioButton%1").arg(k)),
                     {8, 24 + 24 * (k - 1), 145, 17});
    };
    RadioButton1 = option(1);
    RadioButton2 = option(2);
    RadioButton3 = option(3);
    RadioButton4 = option(4);
    RadioButton5 = option(5);
    RadioButton6 = option(6);
    RadioButton7 = option(7);
    RadioButton8 = option(8);
    RadioButton1->setChecked(true);

    Button1 = place(new QPushButton(QStringLiteral("Preis errechnen"), this), "Button1", {8, 272, 161, 25});
    Edit2 = place(new QLineEdit(this), "Edit2", {8, 304, 121, 21});
    // Label2 is the unit beside the price, not its caption: as the box's
    // label it would be heard as its name.
    Edit2->setAccessibleName(QStringLiteral("Preis in Olva"));

    GroupBox1 = frame(this, "GroupBox1", {176, 8, 217, 105}, QStringLiteral("Hinweise"));
    Label4 = wrappingLabel(
        GroupBox1, "Label4", {8, 16, 201, 81},
        QStringLiteral("Bitte überweisen Sie den unten angegebenen Preis für die gewählte "
                       "Losgültigkeitskombination an das Konto 1066 der Bank Olvenischer "
                       "Republiken. Vermerken Sie bitte bei Abgabe des Tipps dessen Gültigkeit."));

    GroupBox2 = frame(this, "GroupBox2", {176, 120, 217, 105}, QStringLiteral("Gewinne"));
    Label3 = label(GroupBox2, "Label3", {40, 80, 133, 13}, prize(6, 3, "3 000 000"));
    Label5 = label(GroupBox2, "Label5", {40, 16, 133, 13}, prize(2, 17, "3"));
    Label6 = label(GroupBox2, "Label6", {40, 32, 133, 13}, prize(3, 15, "15"));
    Label7 = label(GroupBox2, "Label7", {40, 48, 133, 13}, prize(4, 13, "300"));
    Label8 = label(GroupBox2, "Label8", {40, 64, 133, 13}, prize(5, 8, "15 000"));

    GroupBox3 = frame(this, "GroupBox3", {176, 232, 217, 89}, QStringLiteral("Copyrights"));
    Label9 = wrappingLabel(GroupBox3, "Label9", {7, 20, 178, 29},
                           QStringLiteral("Preis- und Gewinnsystem: Olvenische Staatslotterien"));
    Label10 = wrappingLabel(GroupBox3, "Label10", {7, 52, 178, 29}, QStringLiteral("Software:"));
    // The maker's link, on the line below "Software:" and drawn over it.
    QFont linkFont = tahoma(11);
    linkFont.setUnderline(true);
    Label11 = place(new LinkLabel(QStringLiteral("Valdrop"), GroupBox3), "Label11", {8, 64, 38, 13});
    Label11->setFont(linkFont);
    colourLink();

    // With Tahoma's metrics the design fits as it stands. Any other font
    // keeps its size, and the design grows to fit it.
    scale_ = FittingScale(*this);
    ScaleDesign(*this, scale_);

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
    connect(Label11, &LinkLabel::clicked, this, [this] { RunHandler([this] { Label11Click(); }); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
}

bool TForm1::event(QEvent* event)
{
    // The frame's size is known once the desktop has framed and activated
    // the window.
    if (event->type() == QEvent::WindowActivate && !boundsFitted_) {
        boundsFitted_ = true;
        fitOuterBounds();
    }
    return QWidget::event(event);
}

void TForm1::changeEvent(QEvent* event)
{
    // The user may switch between a light and a dark palette at any time.
    if (event->type() == QEvent::PaletteChange)
        colourLink();
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusIn) {
        // Qt selects on Tab only; the whole text is selected whenever the
        // focus comes other than by a click.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
            static_cast<QLineEdit*>(watched)->selectAll();
            ReportSelectionAfterFocus(static_cast<QLineEdit*>(watched));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::colourLink()
{
    QPalette linkPalette;
    linkPalette.setColor(QPalette::WindowText, LinkColour(palette()));
    Label11->setPalette(linkPalette);
}

void TForm1::fitOuterBounds()
{
    // Keep the outer size, unless a thick frame would leave less client area
    // than the layout needs.
    const QSize outerSize = Scaled(OuterBounds.size(), scale_);
    const QSize clientSize = Scaled(DesignedClientSize, scale_);
    const QSize frameSize = frameGeometry().size() - size();
    resize(std::max(clientSize.width(), outerSize.width() - frameSize.width()),
           std::max(clientSize.height(), outerSize.height() - frameSize.height()));

    // A large scale on a small screen: move in, so that the whole window is
    // on the screen, or at least its top left corner and title bar.
    const QRect frame = frameGeometry();
    const QPoint onScreen = PlacedOnScreen(frame, screen()->availableGeometry());
    if (onScreen != frame.topLeft())
        move(onScreen);
}

std::array<QRadioButton*, 8> TForm1::radioButtons() const
{
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
            RadioButton5, RadioButton6, RadioButton7, RadioButton8};
}

const pricing::TValidityOption& TForm1::checkedOption() const
{
    // Exactly one button is checked; a later one would win.
    const pricing::TValidityOption* option = &pricing::ValidityOptions.front();
    const auto buttons = radioButtons();
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        if (buttons[k]->isChecked())
            option = &pricing::ValidityOptions[k];
    }
    return *option;
}

void TForm1::Button1Click()
{
    // A failure throws past this handler to the error box of RunHandler and
    // leaves the shown price as it was.
    const char32_t separator = TApplication::decimalSeparator();
    const double count = pricing::ReadTipCount(Edit1->text().toStdString(), separator);
    const double price = pricing::CalculatePrice(count, checkedOption());
    Edit2->setText(QString::fromStdString(pricing::FormatPrice(price, separator)));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Screen readers speak the price as it is worked out, once they have
    // said what they are saying; the focus stays on the button.
    QAccessibleAnnouncementEvent announcement(Edit2, Edit2->text() + u' ' + Label2->text());
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#endif
}

void TForm1::Label11Click()
{
    if (!openUrl_(QUrl(QStringLiteral(LOTTOPREIS_MAKER_URL))))
        ShowNotice(QStringLiteral("Internetseite konnte nicht geöffnet werden!"));
}
