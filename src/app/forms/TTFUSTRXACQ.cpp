/*
 * Shows a support string built from the firm's data and copies it to the clipboard on request.
 * ShowSupportString() fills in the texts and then runs the dialog until it is closed. The copy
 * button checks the firm's data first and leaves the dialog open afterwards.
 */
#include "app/forms/TTFUSTRXACQ.h"

#include "app/FirmDataEdit.h"
#include "app/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TTFUSTRXACQ::TTFUSTRXACQ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFUSTRXACQ"));
    setWindowTitle(QStringLiteral("Stringhe per acquisti"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    LCodice = new QLabel(this);
    LCodice->setObjectName(QStringLiteral("LCodice"));
    StrInPPal = new QLineEdit(this);
    StrInPPal->setObjectName(QStringLiteral("StrInPPal"));
    StrInPPal->setReadOnly(true);
    StrInPPal->setMinimumWidth(560);
    v->addWidget(LCodice);
    v->addWidget(StrInPPal);
    auto* h = new QHBoxLayout;
    BBCpyTiClipb = new QPushButton(QStringLiteral("Copia negli appunti"), this);
    BBCpyTiClipb->setObjectName(QStringLiteral("BBCpyTiClipb"));
    BBAnnulla = new QPushButton(QStringLiteral("&Esci"), this);
    BBAnnulla->setObjectName(QStringLiteral("BBAnnulla"));
    h->addStretch();
    h->addWidget(BBCpyTiClipb);
    h->addWidget(BBAnnulla);
    v->addLayout(h);
    // The lambda drops the result, which is there for code that calls the method directly.
    connect(BBCpyTiClipb, &QPushButton::clicked, this, [this] { BBCpyTiClipbClick(); });
    connect(BBAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TTFUSTRXACQ::Prepare(const QString& caption, const QString& prefix) {
    setWindowTitle(caption);
    LCodice->setText(SupportStringLabel());
    StrInPPal->setText(BuildSupportString(DittaRec(), prefix));
    BBCpyTiClipb->setFocus();
}

void TTFUSTRXACQ::ShowSupportString(const QString& caption, const QString& prefix) {
    // Must come before exec(): the constructor leaves the label and the string empty.
    Prepare(caption, prefix);
    exec();
}

bool TTFUSTRXACQ::BBCpyTiClipbClick() {
    // The check looks at the firm's record, not at the text shown, so a string can be on screen
    // and still be refused here. A refusal leaves the clipboard as it was.
    const QString message = CheckSupportString(DittaRec());
    if (!message.isEmpty()) {
        Messages::warning(message);
        return false;
    }
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(StrInPPal->text());
    return true;
}

} // namespace quarvo
