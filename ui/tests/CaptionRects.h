// Where the style puts the caption of an option or push button and of a
// titled frame, in the control, as it lays them out for drawing.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

inline QRect captionRect(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(qobject_cast<const QRadioButton*>(button)
                                               ? QStyle::SE_RadioButtonContents
                                               : QStyle::SE_PushButtonContents,
                                           &option, button);
}

inline QRect captionRect(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}
