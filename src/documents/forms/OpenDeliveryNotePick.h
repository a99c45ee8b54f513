#pragma once

// The pick of one open delivery note to invoice (TFSELBOL): the party's notes of the invoice
// type's source types, not yet invoiced and with a definitive number, oldest first, with their
// e-invoice references; under them the open lines of the note under the cursor. It only picks.

#include "documents/OpenDeliveryNotes.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quarvo {

class DataModule;

class OpenDeliveryNotePick : public QDialog {
    Q_OBJECT
public:
    OpenDeliveryNotePick(DataModule& dm, QWidget* parent = nullptr);
    ~OpenDeliveryNotePick() override;

    // Fills the list: "Selezione " + what + " di:" + party name over it. False (message shown,
    // list empty) when the notes cannot be read.
    bool Load(const OpenNotesQuery& query, const QString& partyName, const QString& what);
    const PickedNote& picked() const { return picked_; }

    // SelectDeliveryNote: true with the note under the cursor when picked; on cancel false,
    // every text empty and today's date.
    static bool SelectDeliveryNote(DataModule& dm, const OpenNotesQuery& query, const QString& partyName,
                                   const QString& what, PickedNote& picked, QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    void showLines(int row);

    DataModule& dm_;
    OpenNotesQuery query_;
    std::vector<db::Row> heads_;
    PickedNote picked_;
    QLabel* band_ = nullptr;
    QTableWidget* heads_grid_ = nullptr;
    QTableWidget* lines_grid_ = nullptr;
    QPushButton* select_ = nullptr;
};

} // namespace quarvo
