#pragma once

// The staged lines of a quote offered for its customer order (TFSELPREV1, "Selezione ... di:"):
// each row ticked ("S") with its quoted quantity; the operator unticks rows (Space, double click,
// "&Deseleziona"), ticks them again ("&Seleziona"), lowers a quantity (which ticks the row), sorts
// by "Consegna", "Cod.Art" or SELEZIONA, and confirms with "&Selezione e Chiudi Preventivo": the
// choices are checked and written back to the staging table and the quote is listed in the
// caller's list. A refused choice names "Qta." with the cell current, and nothing is written.
// "&Annulla" (Esc) drops the choices.

#include "purchasing/QuoteList.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace quarvo {

class DataModule;
class SelectedDocumentList;

class QuoteOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuoteOrderDialog(DataModule& dm, QWidget* parent = nullptr);

    // TFSELPREV1.SelectStagedRows: true on the confirmation, with the quote in `list`; otherwise
    // `list` is emptied and false.
    bool SelectStagedRows(int transNum, const QuoteKey& quote, const QString& customerName,
                          SelectedDocumentList& list);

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
    bool takeQuantity(int row);
    // The choices written back; false after the message, the refused cell current.
    bool writeChoices();

    struct Row {
        int progressivo = 0;
        QDate delivery;
        QString article;
        QString description;
        Decimal requested;
        Decimal quantity;
        bool selected = true;
        QString tipo, typeName, number, party, partyName, contact, customerRef;
        QDate date;
    };

    DataModule& dm_;
    int transNum_ = 0;
    QuoteKey quote_;
    QString sortColumn_ = QStringLiteral("DATACONSEGNA");
    std::vector<Row> rows_;
    QTableWidget* grid_ = nullptr;
    QLabel* details_ = nullptr;
    bool filling_ = false;
};

} // namespace quarvo
