// What screen readers are told about the window's line edits, option buttons,
// frames and link and the order they meet its controls in, and about the
// message boxes, where Qt's own accessible interfaces mislead them. What
// differs by screen reader or Qt version is here.
#pragma once

class QAccessibleInterface;
class QLineEdit;
class QMessageBox;
class QObject;
class QString;

// The program's own accessible interface for the window, a line edit, an
// option button, a frame or the link, or null for any other class, which
// keeps Qt's. A factory for QAccessible::installFactory.
QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);

// Reports the selection in a line edit to screen readers again, once the
// event being handled is done with. Qt 6.4 reports a selection that a line
// edit makes as it takes the focus before the focus itself; Orca 43 reads it
// as a change, and then the selected text again with the focus. Reported once
// more after the focus, the first report is superseded and not read.
void ReportSelectionAfterFocus(QLineEdit* edit);

// Lets screen readers read a message box's text when it comes up: its text
// is made plain, not selectable, so that it takes no focus. Orca 51 reads out
// only those labels of an alert that cannot take the focus (the others it
// expects to be reached with Tab), and Qt's message box lets a click select
// its text, which gives its label the focus.
void MakeMessageReadable(QMessageBox* box);
