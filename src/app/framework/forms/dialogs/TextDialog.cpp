/*
 * Edits a free text in a modal memo whose length is held by limitTyping() at each change, against
 * a limit that setText() sets from the proposed text; the caller's own maximum is applied only to
 * the result.
 */
#include "app/framework/forms/dialogs/TextDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

TextDialog::TextDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmTEXTDLG"));
    auto* v = new QVBoxLayout(this);
    captionLabel = new QLabel(this);
    captionLabel->setObjectName(QStringLiteral("captionLabel"));
    captionLabel->setAlignment(Qt::AlignCenter);
    captionLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    v->addWidget(captionLabel);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    v->addWidget(textEdit);
    auto* bar = new QHBoxLayout;
    confirmButton = new QPushButton(QStringLiteral("Conferma"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    cancelButton = new QPushButton(QStringLiteral("Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    bar->addStretch();
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);
    v->addLayout(bar);
    connect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(textEdit, &QPlainTextEdit::textChanged, this, &TextDialog::limitTyping);
    resize(480, 240);
}

void TextDialog::setCaption(const QString& caption) {
    captionLabel->setText(caption);
}

void TextDialog::setText(const QString& text) {
    textEdit->clear();
    // Must come before setPlainText(), whose textChanged runs limitTyping() at once: under the old
    // limit a long text would be cut while being loaded. A text of 350 characters gives a limit of
    // 350, one of 50 gives 200.
    limit_ = std::max<int>(MaxTyped, static_cast<int>(text.size()));
    textEdit->setPlainText(text);
}

void TextDialog::limitTyping() {
    const QString t = textEdit->toPlainText();
    if (t.size() <= limit_) return;
    // Setting the text here would emit textChanged and enter this method again. The cursor is then
    // moved to the end, because setPlainText() puts it back at the start.
    QSignalBlocker block(textEdit);
    textEdit->setPlainText(t.left(limit_));
    textEdit->moveCursor(QTextCursor::End);
}

QString TextDialog::text() const {
    return textEdit->toPlainText();
}

// A negative maxLength means no limit, while 0 gives an empty text. "abcdef" with 4 becomes
// "abcd"; with -1 it stays whole.
QString CutToMaxLength(const QString& text, int maxLength) {
    return maxLength >= 0 && text.size() > maxLength ? text.left(maxLength) : text;
}

std::optional<QString> EditTextInDialog(const QString& caption, int maxLength, const QString& text) {
    TextDialog dlg;
    dlg.setCaption(caption);
    dlg.setText(text);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return CutToMaxLength(dlg.text(), maxLength);
}

} // namespace quarvo
