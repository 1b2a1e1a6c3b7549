// The order screen readers meet the window's controls in: the accessible
// tree, walked depth first.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QTest>

// The design's reading order, each control after its frame: the count, the
// options, the button and the price with its unit beside it, then the
// frames on the right; in a frame its lines from the top.
inline QStringList designedReadingOrder()
{
    return QStringLiteral("Label1 Edit1 "
                          "RadioGroup1 RadioButton1 RadioButton2 RadioButton3 RadioButton4 RadioButton5 "
                          "RadioButton6 RadioButton7 RadioButton8 "
                          "Button1 Edit2 Label2 "
                          "GroupBox1 Label4 "
                          "GroupBox2 Label5 Label6 Label7 Label8 Label3 "
                          "GroupBox3 Label9 Label10 Label11")
        .split(u' ');
}

// The names of the objects below parent in the accessible tree, depth first,
// checking on the way that each child's index and parent agree with where
// it was met, as screen readers rely on when they step to a neighbour.
inline void collectReadingOrder(QAccessibleInterface* parent, QStringList& order)
{
    const int count = parent->childCount();
    for (int k = 0; k < count; ++k) {
        QAccessibleInterface* child = parent->child(k);
        QVERIFY(child);
        QCOMPARE(parent->indexOfChild(child), k);
        QCOMPARE(child->parent(), parent);
        order << child->object()->objectName();
        collectReadingOrder(child, order);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(parent->child(count), nullptr);
    QCOMPARE(parent->child(-1), nullptr);
}
