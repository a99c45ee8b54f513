#pragma once

// Drives a form with the keyboard and the mouse as an operator does.

#include "app/framework/forms/gridedit/GridEditForm.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {

inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A key pressed on whatever has the focus in the form.
inline void press(QWidget* form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != form->window()) target = form;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

// Types a text into a column of the row in edit, replacing what is there.
inline void typeInto(GridEditRow* row, const QString& column, const QString& text) {
    const int c = row->columnOf(column);
    ASSERT_GE(c, 0) << column.toStdString();
    row->focusColumn(column);
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!ed || !row->isAncestorOf(ed)) {
        row->editItem(row->item(0, c));
        ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    ASSERT_NE(ed, nullptr) << "no editor for " << column.toStdString();
    ed->selectAll();
    QTest::keyClick(ed, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(ed, text);
}

// A named part of a form (widget, action), found by its objectName.
template <class T = QWidget> T* part(const QObject* form, const char* name) {
    T* p = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(p, nullptr) << "no " << name << " in " << form->objectName().toStdString();
    return p;
}

// Types into a named box: what is there selected away, the text keyed, the box left with Tab.
inline void typeIn(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Types into a named box, what is there selected away, and leaves the focus in it (an empty
// text empties it).
inline void retype(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr) << name;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(e, text);
}

// Clicks a named button with the mouse; it must be there and enabled.
inline void click(QWidget* form, const char* name) {
    auto* b = part<QPushButton>(form, name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Whether a grid-edit form shows its confirm page, as it does while a row is open.
inline bool editing(const GridEditForm& f) {
    return part<QStackedWidget>(&f, "editPages")->currentWidget()->objectName() ==
           QLatin1String("confirmPage");
}

} // namespace quarvo::test
