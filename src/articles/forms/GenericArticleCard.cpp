/*
 * Adds or changes one row that binds a specific article to a generic one, with its priority and
 * validity dates. InsertSpecifico and EditSpecifico set the mode, load the fields through fill()
 * and block in exec(). Confirming passes through accept() to confirm(), which checks the input,
 * writes to the database and closes the card only if the write succeeded. The key of the written
 * row is kept in saved_, from which both entry points take what they return to the caller.
 */
#include "articles/forms/GenericArticleCard.h"

#include "app/data/DataModule.h"
#include "app/db/Row.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticlePicker.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// QDateEdit forces dates into its range, so these limits decide which stored dates can be shown
// unchanged.
QDateEdit* newDateEdit(QWidget* parent, const QString& name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    d->setMinimumDate(QDate(1899, 12, 30));
    d->setMaximumDate(QDate(9999, 12, 31));
    return d;
}

// The description is only a help to the reader, so an unknown code or a failed read gives an empty
// text instead of an error.
QString articleDescription(const QString& code) {
    try {
        return rtrim(GetDescArt(*DataModule::instance(), code).value_or(QString()));
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

GenericArticleCard::GenericArticleCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFGENERICI"));
    setWindowTitle(QStringLiteral("Inserimento/Modifica specifici per generico "));

    genericCodeEdit = new QLineEdit(this);
    genericCodeEdit->setObjectName(QStringLiteral("genericCodeEdit"));
    // The generic article is given by the caller and is part of the row's key, so it is shown but
    // cannot be edited.
    genericCodeEdit->setEnabled(false);
    genericDescriptionEdit = new QLineEdit(this);
    genericDescriptionEdit->setObjectName(QStringLiteral("genericDescriptionEdit"));
    genericDescriptionEdit->setEnabled(false);
    specificField = new LookupField(this);
    specificField->setObjectNames(QStringLiteral("specificCodeEdit"), QStringLiteral("specificLookupButton"),
                                  QStringLiteral("specificDescriptionLabel"));
    specificField->codeEdit()->setMaxLength(26);
    ForceUpperCase(specificField->codeEdit());
    // Turns the article picked into the code and description that the lookup field expects. A
    // picker left without a choice passes nullopt on.
    specificField->setPicker([this]() -> std::optional<LookupChoice> {
        const auto article = ArticlePicker::SelectArticoloNonGenerico(this);
        if (!article) return std::nullopt;
        return LookupChoice{rtrim(article->CODART), rtrim(article->DESCART), db::Row()};
    });
    specificField->setDescriber(&articleDescription);
    priorityEdit = new QLineEdit(this);
    priorityEdit->setObjectName(QStringLiteral("priorityEdit"));
    referenceEdit = new QLineEdit(this);
    referenceEdit->setObjectName(QStringLiteral("referenceEdit"));
    referenceEdit->setEnabled(false);
    validFromEdit = newDateEdit(this, QStringLiteral("validFromEdit"));
    validToEdit = newDateEdit(this, QStringLiteral("validToEdit"));
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Generico "), this), 0, 0);
    grid->addWidget(genericCodeEdit, 0, 1);
    grid->addWidget(genericDescriptionEdit, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Specifico"), this), 1, 0);
    grid->addWidget(specificField, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Priorita"), this), 2, 0);
    grid->addWidget(priorityEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Riferimento"), this), 3, 0);
    grid->addWidget(referenceEdit, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Inizio/Fine Validita'"), this), 4, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(validFromEdit);
    dates->addWidget(validToEdit);
    dates->addStretch();
    grid->addLayout(dates, 4, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const ConfirmCancelButtons buttons =
        AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = buttons.confirm;
    cancelButton = buttons.cancel;
    layout->addWidget(statusBar);

    // eventFilter dereferences specificField, so the filter goes on only once that field exists.
    specificField->codeEdit()->installEventFilter(this);
}

bool GenericArticleCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == specificField->codeEdit()) {
        if (event->type() == QEvent::FocusIn) statusBar->showMessage(QStringLiteral(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) statusBar->clearMessage();
    }
    return QDialog::eventFilter(watched, event);
}

// Expects mode_ to be set already, because the specific code is open for typing only on insert.
// The whole row is kept in row_, so fields the card does not let the user change survive the save.
void GenericArticleCard::fill(const GenericSpecificRow& row, const QString& genericDescription) {
    row_ = row;
    // Drops the key of an earlier use of the card, so a cancelled run cannot hand back an old
    // result.
    saved_.reset();
    genericCodeEdit->setText(rtrim(row.GS_GENERICO));
    genericDescriptionEdit->setText(rtrim(genericDescription));
    specificField->codeEdit()->setText(rtrim(row.GS_SPECIFICO));
    specificField->refreshDescription();
    priorityEdit->setText(QString::number(row.GS_PRIORITA));
    referenceEdit->setText(rtrim(row.GS_RIFE));
    // A row without a start date is proposed as valid from today.
    validFromEdit->setDate(row.GS_DATA_INI_VAL.isValid() ? row.GS_DATA_INI_VAL : Clock::today());
    validToEdit->setDate(row.GS_DATA_FIN_VAL);
    specificField->codeEdit()->setEnabled(mode_ == Mode::Insert);
    specificField->codeEdit()->setReadOnly(mode_ != Mode::Insert);
}

// Returns the key of the new row, or nullopt if the card was left; the caller can use it to find
// the row again.
std::optional<GenericSpecificKey> GenericArticleCard::InsertSpecifico(const QString& generic,
                                                                      const QString& genericDescription) {
    mode_ = Mode::Insert;
    fill(NewSpecificRow(generic), genericDescription);
    specificField->codeEdit()->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return saved_;
}

// Priority and end date work in both directions: on entry they help to find the row, on success
// they carry the new values back. On cancel or error they stay as they were.
bool GenericArticleCard::EditSpecifico(const QString& generic, const QString& genericDescription,
                                       const QString& specific, int& priority, QDate& validTo) {
    mode_ = Mode::Modify;
    // Priority and end date belong to the key and can both be changed here, so the old key has to
    // be remembered. If priority goes from 1 to 2, the update looks for the row with 1 and writes
    // 2, and the caller gets 2.
    original_ = GenericSpecificKey{generic, specific, priority, validTo};
    std::optional<GenericSpecificRow> row;
    try {
        // The row is read afresh, not taken from the caller's list, so the card starts from the
        // stored values.
        row = ReadSpecific(*DataModule::instance(), original_);
    } catch (const std::exception&) {
        // A failed read is treated like a row that is no longer there: one message, and the card
        // does not open.
        row.reset();
    }
    if (!row) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*row, genericDescription);
    priorityEdit->setFocus();
    if (exec() != QDialog::Accepted || !saved_) return false;
    priority = saved_->priority;
    validTo = saved_->validTo;
    return true;
}

// Replaces the dialog's own accept, so confirming does not close the card by itself; confirm()
// calls the base version at its end. An exception is shown and the card stays open with the typed
// data.
void GenericArticleCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

// The checks run from the priority to the dates to the specific code, and the first failure stops
// with a message and puts the focus on a field to correct. Nothing is written before all of them
// have passed.
void GenericArticleCard::confirm() {
    const std::optional<int> priority = ParsePriority(priorityEdit->text());
    if (!priority) {
        Messages::warning(QStringLiteral("Errore in Conversione Priorita "));
        priorityEdit->setFocus();
        return;
    }
    // Works on a copy, so a refused attempt leaves row_ as it was loaded.
    GenericSpecificRow row = row_;
    row.GS_SPECIFICO = specificField->codeEdit()->text().trimmed();
    row.GS_PRIORITA = *priority;
    row.GS_DATA_INI_VAL = validFromEdit->date();
    row.GS_DATA_FIN_VAL = validToEdit->date();
    if (const auto check = CheckSpecific(row)) {
        Messages::warning(check->message);
        validFromEdit->setFocus();
        return;
    }
    if (row.GS_SPECIFICO.isEmpty()) {
        // A row without its specific stands for nothing.
        Messages::warning(QStringLiteral("Codice specifico non valorizzato !"));
        specificField->codeEdit()->setFocus();
        return;
    }
    DataModule& dm = *DataModule::instance();
    // Insert needs only the new row; update also gets the key the row had when it was opened,
    // since the new values may no longer match it.
    const QString failure =
        mode_ == Mode::Insert ? InsertSpecific(dm, row) : UpdateSpecific(dm, original_, row);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        // The card stays open after a failed write, so the user can correct the values and confirm
        // again.
        return;
    }
    // Built from the values just written, not from those loaded, and set before closing because
    // the callers read it as soon as exec() returns.
    saved_ = GenericSpecificKey{row.GS_GENERICO, row.GS_SPECIFICO, row.GS_PRIORITA, row.GS_DATA_FIN_VAL};
    QDialog::accept();
}

} // namespace quarvo
