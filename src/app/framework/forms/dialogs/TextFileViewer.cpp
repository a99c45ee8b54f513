/*
 * Shows a whole text file, read into memory at once, in a read-only unwrapped view that is emptied
 * again when the dialog closes.
 */
#include "app/framework/forms/dialogs/TextFileViewer.h"

#include "app/util/FileErrors.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TextFileViewer::TextFileViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFSHOWMEMO"));
    auto* v = new QVBoxLayout(this);
    textView = new QPlainTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setReadOnly(true);
    textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(textView);
    closeButton = AddCloseBar(this, v);
    resize(700, 500);
}

bool TextFileViewer::loadFile(const QString& path) {
    setWindowTitle(QStringLiteral(" TESTO FILE "));
    QFile f(path);
    // A file that cannot be opened leaves the view's text untouched. The Text flag turns "\r\n"
    // line ends into "\n".
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Messages::error(FileErrorText(f) + QStringLiteral(": ") + path);
        return false;
    }
    // The bytes are taken as UTF-8; sequences that are not valid UTF-8 show as replacement
    // characters.
    textView->setPlainText(QString::fromUtf8(f.readAll()));
    return true;
}

// Accepting and rejecting both end here, so the text is dropped whichever way the dialog is
// closed.
void TextFileViewer::done(int r) {
    textView->clear();
    QDialog::done(r);
}

void TextFileViewer::ShowTextFile(const QString& path) {
    TextFileViewer dlg;
    if (!dlg.loadFile(path)) return;
    dlg.exec();
}

} // namespace quarvo
