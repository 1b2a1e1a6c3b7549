// Reads and dismisses the message boxes an action opens.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    Qt::WindowModality modality;
    QRect frame;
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
        SeenBox record{box->windowTitle(),    box->text(),         box->icon(), {},
                       box->windowModality(), box->frameGeometry()};
        for (const QAbstractButton* button : box->buttons())
            record.buttons << button->text();
        seen.push_back(record);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    poll.start();
    action();
    return seen;
}
