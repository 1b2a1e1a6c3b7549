#include "Accessibility.h"

#include "LinkLabel.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A widget whose children screen readers meet in the order the eye reads
// them on the screen, not in the order they were made, which is the tab
// order (the prize lines and the price's unit were made out of place).
// Children whose spans from left to right overlap, directly or through
// others, form a column; the columns are read from the left, each from the
// top, and children at the same height from the left. In the window that is
// the count, the options, the button and the price with its unit, then the
// frames; in a frame its lines from the top.
class AccessibleReadingOrder : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(inReadingOrder().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const auto children = inReadingOrder();
        return index >= 0 && std::cmp_less(index, children.size()) ? children[std::size_t(index)] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto children = inReadingOrder();
        const auto found = std::ranges::find(children, child);
        return found == children.end() ? -1 : int(found - children.begin());
    }

private:
    // Qt's children, which are the child widgets, sorted.
    std::vector<QAccessibleInterface*> inReadingOrder() const
    {
        struct Placed {
            QAccessibleInterface* child;
            QRect box;
            int column;
        };
        std::vector<Placed> placed;
        for (int k = 0; k < QAccessibleWidget::childCount(); ++k) {
            QAccessibleInterface* child = QAccessibleWidget::child(k);
            if (const auto* widget = child ? qobject_cast<const QWidget*>(child->object()) : nullptr)
                placed.push_back({child, widget->geometry(), 0});
        }
        // From the left, a child that begins beyond the right edge of all
        // before it begins a column.
        std::ranges::stable_sort(placed, {}, [](const Placed& p) { return p.box.left(); });
        int column = -1;
        int right = INT_MIN;
        for (Placed& p : placed) {
            if (p.box.left() > right)
                ++column;
            right = std::max(right, p.box.right());
            p.column = column;
        }
        std::ranges::stable_sort(
            placed, {}, [](const Placed& p) { return std::tuple(p.column, p.box.top(), p.box.left()); });
        std::vector<QAccessibleInterface*> children;
        children.reserve(placed.size());
        for (const Placed& p : placed)
            children.push_back(p.child);
        return children;
    }
};

// Qt 6.4's line-edit interface answers every query for text attributes with
// an empty run at the offset asked for. Orca 43 reads a line run by run and
// then loses its last character, so "31" is heard as "3". This one
// reports a single run without attributes over the whole text. Qt's class is
// not exported, so the rest of it is rebuilt here on QLineEdit's public API.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) { }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return int(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }

    QRect characterRect(int offset) const override
    {
        // The public API places the caret, not a character: the character is
        // found from the caret by the advance of the text between them.
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(edit()->font());
        const QString shown = edit()->text();
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
            - metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
        const QRect rect(x, caret.top(), metrics.horizontalAdvance(character), metrics.height());
        return rect.translated(edit()->mapToGlobal(QPoint()));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }

    void insertText(int offset, const QString& text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// Qt names an option button in a titled frame by the frame's caption as well
// (a "labelled by" relation), and Orca 43 speaks that label before every
// option the arrow keys move to, as Qt 6.4 cannot tell it that the options
// are members of one group. This interface has Qt's relations less that one,
// so the frame's caption is heard once, as the focus enters the frame.
class AccessibleOptionButton : public QAccessibleWidget {
public:
    explicit AccessibleOptionButton(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        const QObject* frame = qobject_cast<QGroupBox*>(widget()->parentWidget());
        relations.removeIf([frame](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
            return relation.second == QAccessible::Label && relation.first->object() == frame;
        });
        return relations;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

// A titled frame, named by its caption as Qt names it (the window has no
// frame with a check box, which Qt's interface would add). Orca 48 and 51
// speak the name of the first panel above an option button before the
// option, unless the option it comes from is a member of the same group,
// which Qt cannot tell them (it has no "member of" relation); they stop
// looking at a list. The frame of option buttons is therefore reported as a
// list with the Qt of Orca 48's and 51's releases (6.8 and 6.11): they then
// speak the frame's caption once, as the focus enters it, and each option
// alone after. Orca 48 says the caption alone; Orca 51 adds its word for a
// list ("Gültigkeitsdauer Liste"), which is the price of hearing the caption
// once: as a panel, Orca 51 would say it before every option. Orca 43, which
// comes with Qt 6.4, names the group only by a "labelled by" relation; to it
// the frame stays a panel, since it would call a list "Liste" and, looking
// past it in its "where am I" command, name the window as the options'
// group.
class AccessibleFrame : public AccessibleReadingOrder {
public:
    explicit AccessibleFrame(QGroupBox* frame) : AccessibleReadingOrder(frame, QAccessible::Grouping) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QGroupBox*>(widget())->title();
        return QAccessibleWidget::text(t);
    }

    QAccessible::Role role() const override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
        // The options are added after the frame, which Qt asks for its
        // interface as soon as it is made.
        if (widget()->findChild<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            return QAccessible::List;
#endif
        return QAccessible::Grouping;
    }
};

// The maker's link, which Qt would report as static text: a link, named by
// its text, whose one and so default action is a press, which follows it as
// a click does. Orca presses it by that name, and Qt's UI Automation
// provider gives the press as the link's Invoke, which NVDA and Narrator
// use. It takes no focus, as the design gives it no place in the tab order.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return link()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    // Qt's own would give it the focus when asked, as UI Automation's
    // SetFocus does.
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            link()->click();
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

} // namespace

QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1"))
        return new AccessibleReadingOrder(static_cast<QWidget*>(object));
    if (className == QLatin1String("LinkLabel"))
        return new AccessibleLink(static_cast<LinkLabel*>(object));
    if (className == QLatin1String("QLineEdit")) {
        // Password boxes keep Qt's interface, which hides their text.
        auto* edit = static_cast<QLineEdit*>(object);
        return edit->echoMode() == QLineEdit::Normal ? new AccessibleLineEdit(edit) : nullptr;
    }
    if (className == QLatin1String("QGroupBox"))
        return new AccessibleFrame(static_cast<QGroupBox*>(object));
    if (className == QLatin1String("QRadioButton"))
        return new AccessibleOptionButton(static_cast<QRadioButton*>(object));
    return nullptr;
}

void MakeMessageReadable(QMessageBox* box)
{
    box->setTextInteractionFlags(Qt::NoTextInteraction);
}

void ReportSelectionAfterFocus(QLineEdit* edit)
{
    QMetaObject::invokeMethod(
        edit,
        [edit] {
            if (!edit->hasSelectedText())
                return;
            QAccessibleTextSelectionEvent event(edit, edit->selectionStart(), edit->selectionEnd());
            event.setCursorPosition(edit->cursorPosition());
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}
