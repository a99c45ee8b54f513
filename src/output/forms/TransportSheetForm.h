#pragma once

// "Stampa scheda di trasporto (Lista documenti emessi)" (TFSKETRASP): the carrier, the party,
// the period and the document types; the documents found, picked one by one; the transport sheet
// of the picked ones, previewed.

#include "output/TransportSheet.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quarvo {

class DataModule;
class LookupField;

class TransportSheetForm : public QDialog {
    Q_OBJECT
public:
    explicit TransportSheetForm(DataModule& dm, QWidget* parent = nullptr);
    ~TransportSheetForm() override;

    // "&Visualizza": the checks, then the documents listed.
    void listDocuments();
    // "Stampa scheda trasporto": the notes of the sheet typed, then the sheet of the picked
    // documents previewed.
    void printSheet();
    void toggleRow(int row);
    void selectAll(bool on);

    const std::vector<TransportDocument>& documents() const { return documents_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPartyKind(bool customers);
    void loadTypes();
    void clearResults();
    void showDocuments();
    void sortBy(int column);
    TransportSelection selection() const;
    void focusField(const QString& field);

    DataModule& dm_;
    QString cf_ = QStringLiteral("C");
    QRadioButton* customersRadio_;
    QRadioButton* suppliersRadio_;
    QLabel* partyCaption_;
    LookupField* party_;
    LookupField* carrier_;
    QDateEdit* from_;
    QDateEdit* to_;
    QListWidget* types_;
    QTableWidget* grid_;
    QLabel* currentParty_;
    QLabel* status_;
    QCheckBox* principalIsParty_;
    QPushButton* selectAll_;
    QPushButton* deselectAll_;
    QPushButton* print_;
    std::vector<TransportDocument> documents_;
    // The selection the documents were listed with: the sheet names its party and carrier, whatever
    // the fields hold by the time it prints.
    TransportSelection listed_;
    // What was typed on the last sheet, offered again for the next one.
    TransportSheetNotes notes_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

// The form opened for customers, from the main menu.
void ShowTransportSheetForCustomers(QWidget* parent);

} // namespace quarvo
