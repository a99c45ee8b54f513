/*
 * Shows lines of text in a modal window whose memo is emptied on closing, so edits made there are
 * lost.
 */
#include "app/framework/forms/dialogs/MemoWindow.h"

#include "app/framework/forms/DialogParts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

MemoWindow::MemoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMEMO"));
    auto* v = new QVBoxLayout(this);
    memoEdit = new QPlainTextEdit(this);
    memoEdit->setObjectName(QStringLiteral("memoEdit"));
    v->addWidget(memoEdit);
    closeButton = AddCloseBar(this, v);
    resize(600, 400);
}

void MemoWindow::setLines(const QStringList& lines) {
    memoEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

// Accepting, rejecting and closing the window all end here, so the memo is emptied whichever way
// the operator leaves; setLines must be called again before another showing.
void MemoWindow::done(int r) {
    memoEdit->clear();
    QDialog::done(r);
}

void MemoWindow::ShowLines(const QString& caption, const QStringList& lines) {
    MemoWindow dlg;
    dlg.setWindowTitle(caption);
    dlg.setLines(lines);
    dlg.exec();
}

} // namespace quarvo
