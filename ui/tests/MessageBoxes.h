// Reads and dismisses the message boxes an action opens.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    Qt::WindowModality modality;
    QRect frame;
    bool textTakesFocus; // then a screen reader passes over it as the box comes up
};

// Runs action; every message box that comes up meanwhile is recorded and
// closed with a click on its first button.
inline std::vector<SeenBox> dismissBoxesDuring(const std::function<void()>& action)
{
    std::vector<SeenBox> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox record{box->windowTitle(),    box->text(),          box->icon(), {},
                       box->windowModality(), box->frameGeometry(), false};
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text())
                record.textTakesFocus = QAccessible::queryAccessibleInterface(label)->state().focusable;
        }
        for (const QAbstractButton* button : box->buttons())
            record.buttons << button->text();
        seen.push_back(record);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    poll.start();
    action();
    return seen;
}
