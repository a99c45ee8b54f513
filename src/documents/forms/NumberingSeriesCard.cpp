/*
 * Edits one numbering series in a modal dialog whose mode decides which boxes and buttons are
 * live. Both entry points fill the boxes through load(), set the mode through applyMode() and then
 * block in exec(), in that order. load() also keeps the row in read_, which later gives the key
 * for reading again, the old row for the update and the text of savedCode(). Saving goes from
 * accept() to confirm(), and the dialog closes as accepted only when the data call hands back an
 * empty failure text.
 */
#include "documents/forms/NumberingSeriesCard.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <limits>

namespace quarvo {

NumberingSeriesCard::NumberingSeriesCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFNUMDOC"));
    setWindowTitle(QStringLiteral("Numerazione documenti"));
    codeEdit = NewUpperCaseEdit(this, QStringLiteral("codeEdit"), 50, false);
    prefixEdit = NewUpperCaseEdit(this, QStringLiteral("prefixEdit"), 10, false);
    progressiveEdit = NewUpperCaseEdit(this, QStringLiteral("progressiveEdit"), 10, false);
    // Digits only: the counter is a whole number.
    progressiveEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), progressiveEdit));
    provisionalEdit = NewUpperCaseEdit(this, QStringLiteral("provisionalEdit"), 10, false);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Codice"), codeEdit);
    fields->addRow(QStringLiteral("Prefisso"), prefixEdit);
    fields->addRow(QStringLiteral("Progressivo"), progressiveEdit);
    fields->addRow(QStringLiteral("Fittizio "), provisionalEdit);

    auto* bar = new QHBoxLayout;
    confirmButton = AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("Conferma [F9]"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(fields);

    connect(confirmButton, &QPushButton::clicked, this, &NumberingSeriesCard::accept);
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modify(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The whole row is kept, not just the shown texts, so confirm() can start from a copy of it and
// carry over the fields that the operator cannot edit.
void NumberingSeriesCard::load(const records::TFNUMDOCRecord& series) {
    read_ = series;
    codeEdit->setText(series.ND_CODICE);
    prefixEdit->setText(series.ND_PREFISSO);
    progressiveEdit->setText(QString::number(series.ND_PROGRESSIVO));
    provisionalEdit->setText(QString::number(series.ND_FITTIZIO));
}

// Insert counts as a modifying mode too, so prefix, counter and confirm button are live in both.
// Only the code box is reserved to Insert, because modify() reads an existing row again by its
// code.
void NumberingSeriesCard::applyMode(NumberingSeriesCardMode mode) {
    mode_ = mode;
    const bool insert = mode == NumberingSeriesCardMode::Insert;
    const bool modify = mode == NumberingSeriesCardMode::Modify || insert;
    codeEdit->setEnabled(insert);
    prefixEdit->setEnabled(modify);
    progressiveEdit->setEnabled(modify);
    provisionalEdit->setEnabled(false);
    confirmButton->setEnabled(modify);
    modifyButton->setEnabled(!modify);
    QWidget* focus = insert
                         ? static_cast<QWidget*>(codeEdit)
                         : (modify ? static_cast<QWidget*>(prefixEdit) : static_cast<QWidget*>(exitButton));
    // Comes after the enabling above, because a disabled widget does not take the focus.
    focus->setFocus();
}

bool NumberingSeriesCard::ShowNumerazione(const QString& code) {
    const std::optional<records::TFNUMDOCRecord> series =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return GetNumerazione(*DataModule::instance(), code); });
    if (!series) return false;
    load(*series);
    applyMode(NumberingSeriesCardMode::View);
    return exec() == QDialog::Accepted;
}

bool NumberingSeriesCard::InsertNumerazione() {
    records::TFNUMDOCRecord fresh;
    fresh.ND_PREFISSO = QStringLiteral(" ");
    load(fresh);
    applyMode(NumberingSeriesCardMode::Insert);
    return exec() == QDialog::Accepted;
}

void NumberingSeriesCard::modify() {
    // A call while a change is under way would load the row again and wipe what was typed.
    if (mode_ != NumberingSeriesCardMode::View) return;
    // The change starts from the row as it is now, not as it was when the card opened.
    const std::optional<records::TFNUMDOCRecord> series =
        GetNumerazione(*DataModule::instance(), read_.ND_CODICE);
    // When the row is gone the card stays in View with the values it already showed.
    if (!series) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    load(*series);
    applyMode(NumberingSeriesCardMode::Modify);
}

// Plain F9 follows the mode: in View it starts the change, in Modify and Insert it saves. Keys not
// handled here keep their usual dialog meaning, such as Escape to leave.
void NumberingSeriesCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        if (mode_ == NumberingSeriesCardMode::View)
            RunGuarded([this] { modify(); });
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void NumberingSeriesCard::accept() {
    RunGuarded([this] { confirm(); });
}

void NumberingSeriesCard::confirm() {
    // Nothing can be saved from View, so a card that was only looked at is left through reject()
    // and ShowNumerazione() returns false.
    if (mode_ == NumberingSeriesCardMode::View) return;
    if (codeEdit->text().trimmed().isEmpty()) {
        Messages::error(QStringLiteral(" Nd_codice errato !"));
        codeEdit->setFocus();
        return;
    }
    bool ok = false;
    const qlonglong progressive = progressiveEdit->text().trimmed().toLongLong(&ok);
    // An empty box fails the conversion. The box takes ten digits, so 9999999999 converts to a
    // qlonglong but exceeds the int limit of 2147483647; it is refused here, before the cast below
    // could change its value.
    if (!ok || progressive > std::numeric_limits<int>::max()) {
        Messages::error(QStringLiteral(" Nd_progressivo errato !"));
        progressiveEdit->setFocus();
        return;
    }
    records::TFNUMDOCRecord changed = read_;
    changed.ND_PREFISSO = prefixEdit->text();
    changed.ND_PROGRESSIVO = static_cast<int>(progressive);
    QString failure;
    if (mode_ == NumberingSeriesCardMode::Insert) {
        changed.ND_CODICE = codeEdit->text().trimmed();
        // The member InsertNumerazione() hides the free function of the same name, so the
        // namespace must be written out for the call to compile.
        failure = quarvo::InsertNumerazione(*DataModule::instance(), changed.ND_CODICE, changed.ND_PREFISSO,
                                            changed.ND_PROGRESSIVO);
        // read_ takes the new row only after a successful insert, so savedCode() gives the stored,
        // trimmed code.
        if (failure.isEmpty()) read_ = changed;
    } else {
        failure = UpdateNumerazione(*DataModule::instance(), read_, changed);
    }
    // A failure leaves the dialog open in its mode with the typed texts, ready for another try.
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in POST Update/Insert:") + failure);
        return;
    }
    // The base class is named on purpose: a plain accept() would come back into confirm() and save
    // again.
    QDialog::accept();
}

} // namespace quarvo
