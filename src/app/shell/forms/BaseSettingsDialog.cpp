#include "app/shell/forms/BaseSettingsDialog.h"

#include "app/shell/BaseSettings.h"
#include "app/util/Messages.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

BaseSettingsDialog::BaseSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFSTAT"));
    setWindowTitle(QStringLiteral("Dati di base"));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Tabella di conversione q.ta"), this);
    auto* g = new QGridLayout(box);
    for (int i = 0; i < 10; ++i) {
        auto* lb = new QLabel(QString::number(i), box);
        auto* e = new QLineEdit(box);
        e->setObjectName(QStringLiteral("EdQta%1").arg(i));
        e->setMaxLength(1);
        e->setMaximumWidth(40);
        g->addWidget(lb, 0, i, Qt::AlignCenter);
        g->addWidget(e, 1, i);
        EdQta[static_cast<size_t>(i)] = e;
    }
    v->addWidget(box);
    auto* form = new QFormLayout;
    EdAnnoCorrente = new QLineEdit(this);
    EdAnnoCorrente->setObjectName(QStringLiteral("EdAnnoCorrente"));
    EdAnnoCorrente->setMaxLength(4);
    EdAnnoPosizionamento = new QLineEdit(this);
    EdAnnoPosizionamento->setObjectName(QStringLiteral("EdAnnoPosizionamento"));
    EdAnnoPosizionamento->setMaxLength(4);
    form->addRow(QStringLiteral("Anno corrente"), EdAnnoCorrente);
    form->addRow(QStringLiteral("Anno posizionamento"), EdAnnoPosizionamento);
    v->addLayout(form);
    auto* bar = new QHBoxLayout;
    BBModifica = AddBarButton(this, bar, QStringLiteral("BBModifica"), QStringLiteral("&Modifica"));
    BBConferma = AddBarButton(this, bar, QStringLiteral("BBConferma"), QStringLiteral("&Conferma"));
    BBAnnulla = AddBarButton(this, bar, QStringLiteral("BBAnnulla"), QStringLiteral("&Esci "));
    LoadGlyphEdit(BBModifica);
    LoadGlyphConferma(BBConferma);
    LoadGlyphAnnulla(BBAnnulla);
    v->addLayout(bar);
    connect(BBModifica, &QPushButton::clicked, this, &BaseSettingsDialog::BBModificaClick);
    connect(BBConferma, &QPushButton::clicked, this, &BaseSettingsDialog::BBConfermaClick);
    connect(BBAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    // Insert in any edit or on the confirm and cancel buttons confirms.
    for (QLineEdit* e : EdQta) e->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{EdAnnoCorrente, EdAnnoPosizionamento, BBConferma, BBAnnulla})
        w->installEventFilter(this);
}

bool BaseSettingsDialog::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
            if (BBConferma->isEnabled()) BBConfermaClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void BaseSettingsDialog::setEditable(bool on) {
    for (QLineEdit* e : EdQta) e->setEnabled(on);
    EdAnnoCorrente->setEnabled(on);
    EdAnnoPosizionamento->setEnabled(on);
    BBConferma->setEnabled(on);
    BBModifica->setEnabled(!on);
    BBAnnulla->setEnabled(true);
}

bool BaseSettingsDialog::loadView() {
    mode_ = ModeView;
    BaseSettingsValues values;
    bool exists = false;
    QString err;
    setEditable(false);
    if (!ReadBaseSettings(DM1(), values, exists, err)) {
        Messages::error(QStringLiteral("Dati non accessibili !"));
        return false;
    }
    for (int i = 0; i < 10; ++i) EdQta[static_cast<size_t>(i)]->setText(values.codQta[static_cast<size_t>(i)]);
    EdAnnoCorrente->setText(values.annoCorrente);
    EdAnnoPosizionamento->setText(values.annoPosizionamento);
    BBAnnulla->setFocus();
    return true;
}

void BaseSettingsDialog::BBModificaClick() {
    if (!BBModifica->isEnabled()) return;
    // Start from the row as stored now.
    if (!loadView()) return;
    mode_ = ModeModify;
    setEditable(true);
    EdQta[0]->setFocus();
}

void BaseSettingsDialog::BBConfermaClick() {
    if (mode_ == ModeView) return;
    BaseSettingsValues values;
    for (int i = 0; i < 10; ++i) values.codQta[static_cast<size_t>(i)] = EdQta[static_cast<size_t>(i)]->text();
    values.annoCorrente = EdAnnoCorrente->text();
    values.annoPosizionamento = EdAnnoPosizionamento->text();
    if (const QString err = WriteBaseSettings(DM1(), values); !err.isEmpty()) {
        Messages::error(QStringLiteral("POST ERROR:") + err);
        Messages::error(QStringLiteral("Errore in scrittura !"));
        return;
    }
    accept();
}

void BaseSettingsDialog::ShowBaseSettings(QWidget* parent) {
    BaseSettingsDialog dlg(parent);
    dlg.loadView();
    dlg.exec();
}

} // namespace quarvo
