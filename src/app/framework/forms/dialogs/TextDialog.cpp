#include "app/framework/forms/dialogs/TextDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quarvo {

TextDialog::TextDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmTEXTDLG"));
    auto* v = new QVBoxLayout(this);
    pnlCaption = new QLabel(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setAlignment(Qt::AlignCenter);
    pnlCaption->setFrameStyle(QFrame::Panel | QFrame::Raised);
    v->addWidget(pnlCaption);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    v->addWidget(Memo1);
    auto* bar = new QHBoxLayout;
    btnOneSent = new QPushButton(QStringLiteral("Conferma"), this);
    btnOneSent->setObjectName(QStringLiteral("btnOneSent"));
    bntFail = new QPushButton(QStringLiteral("Annulla"), this);
    bntFail->setObjectName(QStringLiteral("bntFail"));
    bar->addStretch();
    bar->addWidget(btnOneSent);
    bar->addWidget(bntFail);
    v->addLayout(bar);
    connect(btnOneSent, &QPushButton::clicked, this, &QDialog::accept);
    connect(bntFail, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TextDialog::limitTyping);
    resize(480, 240);
}

void TextDialog::setup(const QString& caption, const QString& text) {
    Memo1->clear();
    pnlCaption->setText(caption);
    // A longer text from the caller stays whole; typing cannot make it longer.
    limit_ = std::max<int>(MaxTyped, static_cast<int>(text.size()));
    Memo1->setPlainText(text);
}

void TextDialog::limitTyping() {
    const QString t = Memo1->toPlainText();
    if (t.size() <= limit_) return;
    QSignalBlocker block(Memo1);
    Memo1->setPlainText(t.left(limit_));
    Memo1->moveCursor(QTextCursor::End);
}

QString TextDialog::text() const { return Memo1->toPlainText(); }

QString CutToMaxLength(const QString& text, int maxLength) {
    return maxLength >= 0 && text.size() > maxLength ? text.left(maxLength) : text;
}

bool EditTextInDialog(const QString& caption, int maxLength, QString& text) {
    TextDialog dlg;
    dlg.setup(caption, text);
    if (dlg.exec() != QDialog::Accepted) return false;
    text = CutToMaxLength(dlg.text(), maxLength);
    return true;
}

} // namespace quarvo
