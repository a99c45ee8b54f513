#pragma once

// What the choice of a document's staged lines for the order made from it shares, for quotes and
// purchase proposals alike: each row ticked ("S") with its quantity; the operator unticks rows
// (Space, double click, the "none" button), ticks them again (the "all" button), lowers a
// quantity (which ticks the row), sorts by "Consegna", "Cod.Art" or SELEZIONA (the choices
// written back first), and confirms: the choices are written back to the staging table and the
// document is listed in the caller's list. "&Annulla" (Esc) drops the choices. Each dialog keeps
// its names, its buttons, where its rows come from and how its choices are written back.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "documents/DocumentSession.h"
#include "sales/SourceDocumentOrders.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QTableWidget;

namespace quarvo {

class DataModule;
class SelectedDocumentList;

// Where the two dialogs' names and buttons differ.
struct StagedRowsLook {
    QString objectName;
    QString detailsName;    // the object name of the current row's details
    QString typeCaption;    // what the details name the document's type with
    bool customerReference; // the head's VS_RIFERIMENTO read and listed
    enum class Does { SelectAll, SelectNone, Confirm };
    struct Button {
        const char* name;
        const char* caption;
        Does does;
    };
    std::vector<Button> buttons; // before "&Annulla", in order
};

class StagedRowsDialog : public QDialog {
    Q_OBJECT
public:
    void toggleCurrent();
    void setAll(bool selected);
    void sortBy(const QString& column);
    void confirm();

protected:
    StagedRowsDialog(DataModule& dm, QWidget* parent, const StagedRowsLook& look);
    ~StagedRowsDialog() override;

    // The rows of `transNum` staged for `key` offered; true on the confirmation, with the
    // document in `list`; otherwise `list` is emptied and false.
    bool selectRows(int transNum, const DocumentEditKey& key, const QString& partyName,
                    SelectedDocumentList& list);

    // The staged rows in `sortColumn` order. Throws db::DbError.
    virtual std::vector<db::Row> stagedRows(const QString& sortColumn) = 0;
    // The choices written back; false after the message.
    virtual bool writeChoices() = 0;
    // The choices as the operator left them.
    std::vector<StagedRowChoice> choices() const;
    // A refused choice: its quantity cell current, the grid focused.
    void showRefusedRow(int row);

    bool eventFilter(QObject* watched, QEvent* event) override;

    DataModule& dm_;
    int transNum_ = 0;
    DocumentEditKey key_;

private:
    void load();
    void showRows();
    void showCurrent();
    bool takeQuantity(int row);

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

    StagedRowsLook look_;
    QString sortColumn_ = QStringLiteral("DATACONSEGNA");
    std::vector<Row> rows_;
    QTableWidget* grid_ = nullptr;
    QLabel* details_ = nullptr;
    bool filling_ = false;
};

} // namespace quarvo
