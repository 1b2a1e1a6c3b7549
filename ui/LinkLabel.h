// A label that is clicked like a button: the maker's link in the window.
// Screen readers know it by its class, as a link they can press
// (Accessibility.cpp); it takes no focus.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // What a click with the left mouse button does; a screen reader's press
    // of the link does the same.
    void click();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
