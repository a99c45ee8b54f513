/*
 * Shows the base settings in a modal dialog that opens read-only and is unlocked on request.
 * loadView() copies the stored row into the edits, startModify() reads it again and unlocks them,
 * and save() writes the texts back and closes the dialog. mode_ and the enabled state of the
 * controls change together, and save() does nothing in View mode.
 */
#include "app/shell/forms/BaseSettingsDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/shell/BaseSettings.h"
#include "app/util/Messages.h"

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
    // Label, object name, grid column and array slot all come from i: the edit under label 3 is
    // quantityCodeEdit3 and holds codQta[3] in loadView() and save().
    for (int i = 0; i < 10; ++i) {
        auto* lb = new QLabel(QString::number(i), box);
        auto* e = new QLineEdit(box);
        e->setObjectName(QStringLiteral("quantityCodeEdit%1").arg(i));
        e->setMaxLength(1);
        e->setMaximumWidth(40);
        g->addWidget(lb, 0, i, Qt::AlignCenter);
        g->addWidget(e, 1, i);
        quantityCodeEdits[static_cast<size_t>(i)] = e;
    }
    v->addWidget(box);
    auto* form = new QFormLayout;
    currentYearEdit = new QLineEdit(this);
    currentYearEdit->setObjectName(QStringLiteral("currentYearEdit"));
    currentYearEdit->setMaxLength(4);
    positioningYearEdit = new QLineEdit(this);
    positioningYearEdit->setObjectName(QStringLiteral("positioningYearEdit"));
    positioningYearEdit->setMaxLength(4);
    form->addRow(QStringLiteral("Anno corrente"), currentYearEdit);
    form->addRow(QStringLiteral("Anno posizionamento"), positioningYearEdit);
    v->addLayout(form);
    auto* bar = new QHBoxLayout;
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    confirmButton = AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("&Conferma"));
    closeButton = AddBarButton(this, bar, QStringLiteral("closeButton"), QStringLiteral("&Esci "));
    LoadGlyphEdit(modifyButton);
    LoadGlyphConferma(confirmButton);
    LoadGlyphAnnulla(closeButton);
    v->addLayout(bar);
    connect(modifyButton, &QPushButton::clicked, this, &BaseSettingsDialog::startModify);
    connect(confirmButton, &QPushButton::clicked, this, &BaseSettingsDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Insert in any edit or on the confirm and cancel buttons confirms.
    for (QLineEdit* e : quantityCodeEdits)
        e->installEventFilter(this);
    // modifyButton is not in this list, so Insert pressed there does not save.
    for (QWidget* w :
         std::initializer_list<QWidget*>{currentYearEdit, positioningYearEdit, confirmButton, closeButton})
        w->installEventFilter(this);
}

bool BaseSettingsDialog::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Ctrl+Insert and Shift+Insert carry a modifier and go on to the edit as copy and paste.
        // Plain Insert is swallowed even while confirming is disabled.
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
            if (confirmButton->isEnabled()) save();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Modify and confirm are enabled in turn, never both, so the state of modifyButton also tells
// startModify() whether editing has begun.
void BaseSettingsDialog::setEditable(bool on) {
    for (QLineEdit* e : quantityCodeEdits)
        e->setEnabled(on);
    currentYearEdit->setEnabled(on);
    positioningYearEdit->setEnabled(on);
    confirmButton->setEnabled(on);
    modifyButton->setEnabled(!on);
    closeButton->setEnabled(true);
}

bool BaseSettingsDialog::loadView() {
    mode_ = Mode::View;
    BaseSettingsValues values;
    bool exists = false;
    QString err;
    // Locked before the read, so a failure leaves the fields read-only with their former texts and
    // modifyButton enabled for another try.
    setEditable(false);
    if (!ReadBaseSettings(DM1(), values, exists, err)) {
        Messages::error(QStringLiteral("Dati non accessibili !"));
        return false;
    }
    for (int i = 0; i < 10; ++i)
        quantityCodeEdits[static_cast<size_t>(i)]->setText(values.codQta[static_cast<size_t>(i)]);
    currentYearEdit->setText(values.annoCorrente);
    positioningYearEdit->setText(values.annoPosizionamento);
    closeButton->setFocus();
    return true;
}

void BaseSettingsDialog::startModify() {
    // While editing, a second call would read the row again and overwrite what has been typed.
    if (!modifyButton->isEnabled()) return;
    // Start from the row as stored now.
    if (!loadView()) return;
    // Has to follow loadView(), which sets View and locks the fields; in the other order the form
    // would stay read-only.
    mode_ = Mode::Modify;
    setEditable(true);
    quantityCodeEdits[0]->setFocus();
}

void BaseSettingsDialog::save() {
    if (mode_ == Mode::View) return;
    BaseSettingsValues values;
    for (int i = 0; i < 10; ++i)
        values.codQta[static_cast<size_t>(i)] = quantityCodeEdits[static_cast<size_t>(i)]->text();
    values.annoCorrente = currentYearEdit->text();
    values.annoPosizionamento = positioningYearEdit->text();
    // An empty text means the row was written. On an error the dialog stays open in Modify mode
    // with the typed texts, so the user can correct them and confirm again.
    if (const QString err = WriteBaseSettings(DM1(), values); !err.isEmpty()) {
        Messages::error(QStringLiteral("POST ERROR:") + err);
        Messages::error(QStringLiteral("Errore in scrittura !"));
        return;
    }
    accept();
}

void BaseSettingsDialog::ShowBaseSettings(QWidget* parent) {
    BaseSettingsDialog dlg(parent);
    // The result is not used: after a failed read the dialog still opens, empty and locked, and
    // "&Modifica" tries the read again.
    dlg.loadView();
    dlg.exec();
}

} // namespace quarvo
