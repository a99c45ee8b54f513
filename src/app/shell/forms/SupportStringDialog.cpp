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
    connect(BBCpyTiClipb, &QPushButton::clicked, this, [this] { BBCpyTiClipbClick(); });
    connect(BBAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void SupportStringDialog::Prepare(const QString& caption, const QString& prefix) {
    setWindowTitle(caption);
    LCodice->setText(SupportStringLabel());
    StrInPPal->setText(BuildSupportString(DittaRec(), prefix));
    BBCpyTiClipb->setFocus();
}

void SupportStringDialog::ShowSupportString(const QString& caption, const QString& prefix) {
    Prepare(caption, prefix);
    exec();
}

bool SupportStringDialog::BBCpyTiClipbClick() {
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
