#include "LinkLabel.h"

#include <QMouseEvent>

void LinkLabel::click()
{
    emit clicked();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that the pointer takes off the link before it is let go is no
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
