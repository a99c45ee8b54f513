/*
 * Turns the program's messages, questions and requests for a file name or a text into modal Qt
 * dialogs, and the buttons pressed back into the program's own answers. Each call returns after
 * the operator has answered. The dialogs take the active window as parent, which may be null, and
 * then they stand alone.
 */
#include "app/framework/forms/dialogs/MessageBoxSink.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quarvo {

namespace {
QString titleOr(const QString& t) {
    return t.isEmpty() ? QApplication::applicationName() : t;
}
} // namespace

void MessageBoxSink::show(Messages::Kind kind, const QString& title, const QString& text) {
    QWidget* parent = QApplication::activeWindow();
    switch (kind) {
    case Messages::Kind::Error:
        QMessageBox::critical(parent, titleOr(title), text);
        break;
    case Messages::Kind::Warning:
        QMessageBox::warning(parent, titleOr(title), text);
        break;
    default:
        // Kinds other than Error and Warning are shown as plain information.
        QMessageBox::information(parent, titleOr(title), text);
        break;
    }
}

Messages::Answer MessageBoxSink::ask(const QString& title, const QString& text, bool okCancel,
                                     Messages::Answer dflt) {
    QWidget* parent = QApplication::activeWindow();
    if (okCancel) {
        auto b =
            QMessageBox::question(parent, titleOr(title), text, QMessageBox::Ok | QMessageBox::Cancel,
                                  dflt == Messages::Answer::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
        return b == QMessageBox::Ok ? Messages::Answer::Ok : Messages::Answer::Cancel;
    }
    // A Yes/No question whose default is Cancel offers Cancel as a third way out.
    const bool withCancel = dflt == Messages::Answer::Cancel;
    QMessageBox box(QMessageBox::Question, titleOr(title), text,
                    QMessageBox::Yes | QMessageBox::No |
                        (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton),
                    parent);
    // Yes/No boxes are built by hand because the static question() gives no access to the buttons,
    // whose texts are replaced here.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Si"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // The button exists only when it was asked for; otherwise button() returns null.
    if (withCancel) box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Annulla"));
    box.setDefaultButton(dflt == Messages::Answer::No ? QMessageBox::No
                         : withCancel                 ? QMessageBox::Cancel
                                                      : QMessageBox::Yes);
    const int b = box.exec();
    if (b == QMessageBox::Yes) return Messages::Answer::Yes;
    // Closing the box with Escape counts as Cancel when that button is offered, else as No.
    return b == QMessageBox::No ? Messages::Answer::No : Messages::Answer::Cancel;
}

QString MessageBoxSink::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    // An empty string means that the operator cancelled; the same holds for saveFileName.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString MessageBoxSink::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

bool MessageBoxSink::inputText(const QString& title, const QString& label, bool password, QString& value) {
    bool ok = false;
    QString v = QInputDialog::getText(QApplication::activeWindow(), titleOr(title), label,
                                      password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // getText returns an empty string on cancel, so the caller's value, which is also the preset
    // text, is replaced only after Ok.
    if (ok) value = v;
    return ok;
}

} // namespace quarvo
