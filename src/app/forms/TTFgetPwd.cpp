#include "app/forms/TTFgetPwd.h"

#include "app/Operators.h"
#include "app/TDM1.h"
#include "app/forms/TFGetUtente.h"
#include "app/framework/forms/ButtonGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

TTFgetPwd::TTFgetPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FgetPwd"));
    setWindowTitle(QStringLiteral("Password"));
    auto* v = new QVBoxLayout(this);
    LbTitolo = new QLabel(QStringLiteral("P A S S W O R D"), this);
    LbTitolo->setObjectName(QStringLiteral("LbTitolo"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    ForceUpperCase(Edit1);
    v->addWidget(LbTitolo);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto* bar = new QHBoxLayout;
    BBConferma = new QPushButton(QStringLiteral("&Conferma"), this);
    BBConferma->setObjectName(QStringLiteral("BBConferma"));
    BBConferma->setDefault(true);
    BBAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    BBAnnulla->setObjectName(QStringLiteral("BBAnnulla"));
    LoadGlyphConferma(BBConferma);
    LoadGlyphAbort(BBAnnulla);
    bar->addStretch();
    bar->addWidget(BBConferma);
    bar->addWidget(BBAnnulla);
    v->addLayout(bar);
    connect(BBConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BBAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TTFgetPwd::prepare(const QString& prompt) {
    Label1->setText(prompt);
    Edit1->clear();
    Edit1->setFocus();
}

QString TTFgetPwd::answer() const { return Edit1->text().toUpper(); }

bool TTFgetPwd::AskPassword(const QString& prompt, QString& answer, QWidget* parent) {
    TTFgetPwd dlg(parent);
    dlg.prepare(prompt);
    answer.clear();
    if (dlg.exec() != QDialog::Accepted) return false;
    answer = dlg.answer();
    return true;
}

bool TTFgetPwd::CheckSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    if (!AskPassword(prompt, answer, parent)) return false;
    return SupervisorOrFirmPasswordMatches(DM1(), answer);
}

bool TTFgetPwd::CheckFixedSupervisorPassword(const QString& prompt, QWidget* parent) {
    QString answer;
    if (!AskPassword(prompt, answer, parent)) return false;
    return GuardPasswordMatches(DM1(), GuardSupervisor, answer);
}

} // namespace quarvo
