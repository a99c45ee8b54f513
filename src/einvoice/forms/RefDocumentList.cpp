/*
 * Lists the reference documents of one customer and lets them be added, modified, deleted or
 * picked. Nearly all behaviour is handed to the generic record list as a configuration: query,
 * columns, key, texts and the functions that open RefDocumentCard or delete a row. The form itself
 * adds a foot panel that describes the destination and type of the current row. Two free functions
 * run it modally, one for maintenance and one that returns the key of the chosen row.
 */
#include "einvoice/forms/RefDocumentList.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "einvoice/forms/RefDocumentCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

namespace {

const QString ValidFrom = S("DATA_INI_VAL");

// Trims the text parts, so a destination stored as one blank comes out empty. This is the form of
// key the card and the delete function receive; listKey does the opposite conversion for the list.
RefDocumentKey keyOfRow(const db::Row& row) {
    return {row.text(S("C_CLIFOR")).trimmed(), row.text(S("CODDEST")).trimmed(),
            row.text(S("TIPO")).trimmed(), row.date(ValidFrom)};
}

// The values must stay in the order of keyColumns in refConfig: customer, destination, type,
// validity.
db::Params listKey(const RefDocumentKey& k) {
    // The list finds a row by its columns as stored: a blank destination is one blank.
    return {k.customer, k.destination.isEmpty() ? S(" ") : k.destination, k.type, k.validFrom};
}

RecordListConfig refConfig(const QString& customer, const QString& name, BrowseMode mode) {
    RecordListConfig c;
    c.objectName = S("TFFANAC_DATXDOC");
    c.caption = S("DOCUMENTI DI RIFERIMENTO PER FATTURE: ") + customer.trimmed() + S(" ") + name.trimmed();
    c.table = S("FANAC_DATXDOC");
    // The customer is bound as a parameter, and select * also brings C_CLIFOR, which keyOfRow
    // needs to build the key.
    c.sql = {S("select * from FANAC_DATXDOC where C_CLIFOR = ? "), {customer.trimmed()}};
    c.columns = {{S("CODDEST"), S("C.Dest."), 60},
                 {S("TIPO"), S("T.Doc."), 60},
                 {ValidFrom, S("D.Ini.Val."), 90, ColFormat::Date},
                 {S("IDDOCUMENTO"), S("ID Docum."), 150},
                 {S("DATA"), S("Data"), 90, ColFormat::Date},
                 {S("NUMITEM"), S("Riga"), 120},
                 {S("CODICECOMMCONV"), S("Cod.Comm.Conv."), 200},
                 {S("CODICECIG"), S("Codice CIG"), 120},
                 {S("CODICECUP"), S("Codice CUP"), 120},
                 {S("C_CLIFOR"), S("C_CLIFOR"), 80, ColFormat::Auto, -1, true, false},
                 {S("RIFNUMRIGA"), S("Rif.Riga datibeniservizi"), 80, ColFormat::Auto, -1, true, false}};
    // These four columns together identify a row. Changing them means changing keyOfRow and
    // listKey as well.
    c.keyColumns = {S("C_CLIFOR"), S("CODDEST"), S("TIPO"), ValidFrom};
    c.defaultSortColumn = ValidFrom;
    c.movesSortedColumn = false;
    c.movesKeptSortedColumn = false;
    c.insertKeyAdds = true;
    c.mode = mode;
    c.texts.close = S("Esci ( ALT-F4)");
    c.texts.select = S("&Seleziona (INVIO)");
    c.texts.insert = S("&Nuovo (INS)");
    c.texts.modify = S("&Modifica");
    c.texts.remove = S("&Cancella");
    c.texts.openFailed = S("Archivio documenti di riferimento per fatture non disponibile:");
    // The password comes first, then the question.
    c.texts.deleteQuestion.clear();
    c.texts.deleteFailed = S("Errore in cancellazione: ");
    // Local copies for the functions below, which capture them by value: they are called while the
    // list is in use, after refConfig has returned.
    const QString code = customer.trimmed();
    const QString shownName = name.trimmed();
    // The card opens with no destination proposed. After a save the new key goes back in the
    // list's form so that the list can find the row; without a save there is no key to look for.
    c.insertWithCard = [code, shownName](RecordListForm& list) -> std::optional<db::Params> {
        RefDocumentCard card(code, shownName, &list);
        const auto key = card.NewRefDocument(QString());
        if (!key) return std::nullopt;
        return listKey(*key);
    };
    // A fresh card is made for the row, and the result says whether it saved. The row is passed on
    // as a key, so the card reads the record from the database and does not rely on the list's
    // copy.
    c.modifyWithCard = [code, shownName](RecordListForm& list, const db::Row& row) {
        RefDocumentCard card(code, shownName, &list);
        return card.EditRefDocument(keyOfRow(row));
    };
    // Refusing either the password or the question ends the deletion before the database is
    // touched. Past both, the text returned by DeleteRefDocument becomes the outcome, so a failure
    // there is reported by the list.
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        if (!PasswordDialog::CheckSupervisorPassword(S("Cancellazione docum.di rif.per fatture"), &list))
            return RowDeletion::fromCard(false);
        if (!Messages::confirm(S("Conferma eliminazione riga ?"), QString(), false))
            return RowDeletion::fromCard(false);
        return RowDeletion::fromError(DeleteRefDocument(*DataModule::instance(), keyOfRow(row)));
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    return c;
}

// Returns one static object, because the form is given its address and that must outlive this
// call. It is reset at each call, so a sort order chosen in an earlier list does not carry over
// and the list opens with the latest validity on top.
BrowseState& newestFirst() {
    static BrowseState state;
    state = BrowseState{};
    state.sortColumn = ValidFrom;
    state.sortOrder = Qt::DescendingOrder;
    return state;
}

} // namespace

// Builds the foot panel after the base list exists, then keeps it in step with the grid.
RefDocumentList::RefDocumentList(const QString& customer, const QString& name, BrowseMode mode,
                                 QWidget* parent)
    : RecordListForm(refConfig(customer, name, mode), &newestFirst(), parent), customer_(customer.trimmed()) {
    auto* panel = footPanel();
    auto* row = new QHBoxLayout(panel);
    destinationText_ = new QLineEdit(panel);
    destinationText_->setObjectName(S("EDDest"));
    destinationText_->setReadOnly(true);
    typeText_ = new QLineEdit(panel);
    typeText_->setObjectName(S("EDTipoDoc"));
    typeText_->setReadOnly(true);
    row->addWidget(new QLabel(S("Destinazione"), panel));
    row->addWidget(destinationText_, 2);
    row->addWidget(new QLabel(S("Tipo documento"), panel));
    row->addWidget(typeText_, 1);
    panel->show();
    // Both signals are needed: a reload can change the data under the current row, and moving
    // through the grid changes the row without a reload. The direct call below covers the state at
    // opening.
    connect(this, &RecordListForm::listLoaded, this, [this] { showCurrent(); });
    connect(grid(), &DataGrid::currentRowChanged, this, [this] { showCurrent(); });
    showCurrent();
}

// Refreshes the two descriptions from the current row. With no current row, as in an empty list,
// both are cleared so that words of an earlier row do not remain.
void RefDocumentList::showCurrent() {
    const db::Row* row = currentRecord();
    if (!row) {
        destinationText_->clear();
        typeText_->clear();
        return;
    }
    DataModule& dm = *DataModule::instance();
    try {
        // A database error here blanks the destination and lets the type still be described.
        destinationText_->setText(RefDestinationText(dm, customer_, row->text(S("CODDEST"))));
    } catch (const db::DbError&) {
        destinationText_->clear();
    }
    QString description;
    GetGenericTableDescription(dm, S("FATDOCRIF"), row->text(S("TIPO")).trimmed(), description);
    typeText_->setText(description.trimmed());
}

void ShowRefDocumentsForCustomer(const QString& customer, const QString& name, QWidget* parent) {
    RefDocumentList list(customer, name, BrowseMode::Browse, parent);
    list.exec();
}

// Closing the list without choosing gives no value. The key is returned as a copy, so it stays
// valid after the list is destroyed at the end of this function.
std::optional<RefDocumentKey> SelectRefDocument(const QString& customer, const QString& name,
                                                QWidget* parent) {
    RefDocumentList list(customer, name, BrowseMode::Select, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return keyOfRow(list.picked());
}

} // namespace quarvo
