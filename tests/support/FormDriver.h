#pragma once

// Drives a grid-edit form with the keyboard as an operator does.

#include "app/framework/forms/gridedit/GridEditForm.h"
#include "app/framework/forms/gridedit/GridEditRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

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

// Runs `drive` on the modal form once it is up and active; a form still open afterwards is
// closed, so that a failing step cannot hang the test.
template <class Form, class Fn> void whenModal(Fn drive) {
    QTimer::singleShot(0, [drive] {
        auto* f = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (f) {
            if (QTest::qWaitForWindowActive(f))
                drive(f);
            else
                ADD_FAILURE() << "modal form not active";
            if (f->isVisible()) {
                ADD_FAILURE() << "modal form left open";
                f->done(QDialog::Rejected);
            }
        } else {
            ADD_FAILURE() << "no modal form";
        }
    });
}

// A named part of a form (widget, action), found by its objectName.
template <class T = QWidget> T* part(const QObject* form, const char* name) {
    T* p = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(p, nullptr) << "no " << name << " in " << form->objectName().toStdString();
    return p;
}

// Whether a grid-edit form shows its confirm page, as it does while a row is open.
inline bool editing(const GridEditForm& f) {
    return part<QStackedWidget>(&f, "editPages")->currentWidget()->objectName() ==
           QLatin1String("confirmPage");
}

} // namespace quarvo::test
