// What screen readers are told about the window's line edits, option buttons
// and frames, where Qt's own accessible interfaces mislead them.
#pragma once

class QAccessibleInterface;
class QLineEdit;
class QObject;
class QString;

// The program's own accessible interface for a line edit, an option button
// or a frame, or null for any other class, which keeps Qt's. A factory for
// QAccessible::installFactory.
QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);

// Reports the selection in a line edit to screen readers again, once the
// event being handled is done with. Qt 6.4 reports a selection that a line
// edit makes as it takes the focus before the focus itself; Orca 43 reads it
// as a change, and then the selected text again with the focus. Reported once
// more after the focus, the first report is superseded and not read.
void ReportSelectionAfterFocus(QLineEdit* edit);
