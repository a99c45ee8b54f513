/*
 * Builds the upkeep list of table FCTCI on top of the generic RecordListForm. vatCodeConfig
 * supplies the query, the columns and the callbacks that open a VatCodeCard to add or modify a
 * row, or delete one after password and confirmation. The constructor adapts the form and adds a
 * foot panel, which showExemption fills from the current row after a move or a load.
 * BrowseAliquote runs the whole as a modal dialog.
 */
#include "articles/forms/VatCodeList.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"
#include "articles/VatCodes.h"
#include "articles/forms/VatCodeCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quarvo {

namespace {

// One constant serves as key, default sort, underlined column and source of the code in the
// callbacks, so they cannot drift apart.
const QString CodeColumn = QStringLiteral("CTCI_EIVA");

// Everything specific to this table that the generic form needs. The callbacks receive the list as
// an argument and capture nothing, so the configuration can be built before the form exists.
RecordListConfig vatCodeConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFCTCI");
    c.caption = QStringLiteral("TABELLA ALIQUOTE/ESENZIONI IVA");
    c.table = QStringLiteral("FCTCI");
    // Without coalesce a null kind would make the comparison null and SQL would drop the row; with
    // it such rows are listed. Only the kind NO is left out, so a kind other than AL or ES would
    // appear too.
    c.sql = {QStringLiteral("select * from FCTCI where coalesce(ctci_tico, '') <> 'NO' "), {}};
    c.columns = {
        {CodeColumn, QStringLiteral("Codice"), 60},
        {QStringLiteral("CTCI_TICO"), QStringLiteral("Tipo (AL/ES)"), 70},
        {QStringLiteral("CTCI_RIVA"), QStringLiteral("% Iva"), 60, ColFormat::Decimal, 2},
        {QStringLiteral("CTCI_RIND"), QStringLiteral("% Indetr."), 60, ColFormat::Decimal, 2},
        {QStringLiteral("CTCI_DERI"), QStringLiteral("Riferimento normativo"), 150},
        {QStringLiteral("CTCI_DESB"), QStringLiteral("Riferirmento normativo nei documenti"), 250},
        {QStringLiteral("CTCI_DESC"), QStringLiteral("Descrizione estesa"), 300},
        {QStringLiteral("CTCI_CLAT01"), QStringLiteral("Aliq.Web"), 50, ColFormat::Auto, -1, true, false},
        {QStringLiteral("CTCI_CLAT06"), QStringLiteral("Natura Esenzione"), 70},
        {QStringLiteral("CTCI_CLAT07"), QStringLiteral("Bolli"), 50}};
    // A single key column, which is why insertWithCard gives back a single value.
    c.keyColumns = {CodeColumn};
    c.underlinedColumns = {CodeColumn};
    c.defaultSortColumn = CodeColumn;
    c.insertKeyAdds = true;
    c.texts.select = QStringLiteral("S&Eleziona (INVIO)");
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.modify = QStringLiteral("&Modifica");
    c.texts.remove = QStringLiteral("&Cancella");
    c.texts.close = QStringLiteral("Esci ( ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio aliquote/esenzioni iva non disponibile:");
    // The supervisor's password comes before the question: the delete service asks both.
    c.texts.deleteQuestion.clear();
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione: ");
    // Gives the key of the row just added, or nothing when the card was cancelled. The kind in
    // saved is not needed here, as the list's key is the code alone.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        VatCodeCard card(&list);
        const std::optional<VatCodeKey> saved = card.InsertRate();
        if (!saved) return std::nullopt;
        return db::Params{saved->code};
    };
    // The kind goes along with the code because the card reads its row by both. The result is true
    // only after a save, not after mere viewing.
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        VatCodeCard card(&list);
        return card.ShowRate(row.text(CodeColumn).trimmed(), row.text(QStringLiteral("CTCI_TICO")).trimmed());
    };
    // The order of the tests matters: the question is asked only after the password is accepted,
    // and either refusal returns an empty RowDeletion before DeleteVatCode is reached.
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        if (!PasswordDialog::CheckSupervisorPassword(QStringLiteral("Cancellazione aliquota/esenzione iva"),
                                                     &list) ||
            !Messages::confirm(QStringLiteral("Conferma eliminazione riga ?")))
            return RowDeletion{};
        return RowDeletion::fromError(DeleteVatCode(DM1(), row.text(CodeColumn).trimmed()));
    };
    // Enter and a double click modify.
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    return c;
}

} // namespace

VatCodeList::VatCodeList(QWidget* parent) : RecordListForm(vatCodeConfig(), nullptr, parent) {
    setWindowTitle(QStringLiteral("TABELLA ALIQUOTE/ESENZIONI IVA"));
    // Nothing is picked from this list, since activating a row modifies it, so the select button
    // has no use.
    selectButton()->setVisible(false);
    grid()->setCaption(QStringLiteral("TABELLA ALIQUOTE/ESENZIONI IVA "));
    grid()->setIncrementalSearch(true, true);
    // F3 changes the sort; the grid's own button stays out of sight.
    GridControlButton* gridButton = AddGridButton(this, grid());
    gridButton->setVisible(false);
    buttonBar()->addWidget(gridButton);

    // The boxes only display: without focus they stay out of the Tab order and leave the keyboard
    // to the grid.
    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(footPanel());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    natureCodeEdit = readOnly("natureCodeEdit");
    natureDescriptionEdit = readOnly("natureDescriptionEdit");
    stampCodeEdit = readOnly("stampCodeEdit");
    stampDescriptionEdit = readOnly("stampDescriptionEdit");
    natureCodeEdit->setMaximumWidth(80);
    stampCodeEdit->setMaximumWidth(80);
    auto* exemption = new QGridLayout(footPanel());
    exemption->setContentsMargins(0, 0, 0, 0);
    exemption->addWidget(new QLabel(QStringLiteral("Natura esenz."), footPanel()), 0, 0);
    exemption->addWidget(natureCodeEdit, 0, 1);
    exemption->addWidget(natureDescriptionEdit, 0, 2);
    exemption->addWidget(new QLabel(QStringLiteral("Bollo"), footPanel()), 1, 0);
    exemption->addWidget(stampCodeEdit, 1, 1);
    exemption->addWidget(stampDescriptionEdit, 1, 2);
    footPanel()->setVisible(true);
    resize(980, 560);
    // Both signals are needed: the first follows the user through the rows, the second covers a
    // load, which can put other data under the same row number.
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { showExemption(); });
    connect(this, &RecordListForm::listLoaded, this, [this] { showExemption(); });
}

// Clears all four boxes first, so that an empty list, or a row without nature or stamp, does not
// keep showing the previous row's values.
void VatCodeList::showExemption() {
    for (QLineEdit* e : {natureCodeEdit, natureDescriptionEdit, stampCodeEdit, stampDescriptionEdit})
        e->clear();
    const db::Row* row = currentRecord();
    if (!row) return;
    auto show = [row](const char* column, const QString& table, QLineEdit* code, QLineEdit* description) {
        const QString value = row->text(QLatin1String(column)).trimmed();
        QString text;
        // Code and description appear together or not at all: a code whose description cannot be
        // found leaves both boxes blank, though the grid still shows it. The return leaves only
        // the lambda, so a missing nature does not hold back the stamp.
        if (value.isEmpty() || !GetGenericTableDescription(DM1(), table, value, text)) return;
        code->setText(value);
        description->setText(text.trimmed());
    };
    show("CTCI_CLAT06", VatNatureTable, natureCodeEdit, natureDescriptionEdit);
    show("CTCI_CLAT07", VatStampTable, stampCodeEdit, stampDescriptionEdit);
}

// exec blocks until the list is closed, so the form can live on the stack.
void BrowseAliquote(QWidget* parent) {
    VatCodeList list(parent);
    list.exec();
}

} // namespace quarvo
