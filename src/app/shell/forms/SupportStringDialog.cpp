/*
 * Shows one line of text built from the firm record and lets the user copy it. The constructor
 * only lays out empty widgets; prepare fills them, and ShowSupportString does that before it
 * enters the modal loop. The text is fixed at that moment, while the check on the firm data runs
 * at each click on the copy button.
 */
#include "app/shell/forms/SupportStringDialog.h"

#include "app/shell/FirmDataEdit.h"
#include "app/util/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

SupportStringDialog::SupportStringDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTFUSTRXACQ"));
    // A first title only: prepare replaces it with the caller's caption.
    setWindowTitle(QStringLiteral("Stringhe per acquisti"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    legendLabel = new QLabel(this);
    legendLabel->setObjectName(QStringLiteral("legendLabel"));
    supportStringEdit = new QLineEdit(this);
    supportStringEdit->setObjectName(QStringLiteral("supportStringEdit"));
    supportStringEdit->setReadOnly(true);
    supportStringEdit->setMinimumWidth(560);
    v->addWidget(legendLabel);
    v->addWidget(supportStringEdit);
    auto* h = new QHBoxLayout;
    copyButton = new QPushButton(QStringLiteral("Copia negli appunti"), this);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    closeButton = new QPushButton(QStringLiteral("&Esci"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    h->addStretch();
    h->addWidget(copyButton);
    h->addWidget(closeButton);
    v->addLayout(h);
    connect(copyButton, &QPushButton::clicked, this, &SupportStringDialog::copyToClipboard);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void SupportStringDialog::prepare(const QString& caption, const QString& prefix) {
    setWindowTitle(caption);
    legendLabel->setText(SupportStringLabel());
    supportStringEdit->setText(BuildSupportString(DittaRec(), prefix));
    // With the focus on the copy button the keyboard can trigger it at once, instead of landing in
    // the read-only field.
    copyButton->setFocus();
}

void SupportStringDialog::ShowSupportString(const QString& caption, const QString& prefix) {
    prepare(caption, prefix);
    exec();
}

void SupportStringDialog::copyToClipboard() {
    // An empty message means the copy may go on; otherwise the clipboard keeps its former content
    // and the dialog stays open.
    const QString message = CheckSupportString(DittaRec());
    if (!message.isEmpty()) {
        Messages::warning(message);
        return;
    }
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(supportStringEdit->text());
}

} // namespace quarvo
