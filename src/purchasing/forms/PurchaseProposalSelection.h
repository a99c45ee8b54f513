#pragma once

// The staged lines of a proposal offered for its supplier order (TFSELPROP1, "Selezione
// documenti"): each row ticked ("S") with its open quantity; the operator unticks rows (Space,
// double click, "&Nessuna riga ^"), ticks them again ("&Tutte le righe ^"), lowers a quantity
// (which ticks the row), sorts by "Consegna", "Cod.Art" or SELEZIONA, and confirms with
// "&Selezione e Chiudi Proposta Acquisto": the choices are written back to the staging table and
// the proposal is listed in the caller's list. "&Annulla" (Esc) drops the choices.

#include "documents/DocumentSession.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace quarvo {

class DataModule;
class SelectedDocumentList;

class PurchaseProposalSelection : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseProposalSelection(DataModule& dm, QWidget* parent = nullptr);

    // TFSELPROP1.SelectStagedRows: true on the confirmation, with the proposal in `list` when a
    // row is ticked; otherwise `list` is emptied and false.
    bool SelectStagedRows(int transNum, const DocumentEditKey& proposal, SelectedDocumentList& list);

    // ---- what the buttons and keys do ----
    void toggleCurrent();
    void setAll(bool selected);
    void sortBy(const QString& column);
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showRows();
    void showCurrent();
    // The quantity typed into row `row`; false (message naming "Qta.", the cell current) when it
    // is not a number of the column.
    bool takeQuantity(int row);

    struct Row {
        int progressivo = 0;
        QDate delivery;
        QString article;
        QString description;
        Decimal requested;
        Decimal quantity;
        bool selected = true;
        QString tipo, typeName, number, party, partyName, contact;
        QDate date;
    };

    DataModule& dm_;
    int transNum_ = 0;
    DocumentEditKey proposal_;
    QString sortColumn_ = QStringLiteral("DATACONSEGNA");
    std::vector<Row> rows_;
    QTableWidget* grid_ = nullptr;
    QLabel* details_ = nullptr;
    bool filling_ = false;
};

} // namespace quarvo
