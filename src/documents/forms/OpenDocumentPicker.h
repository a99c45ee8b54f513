#pragma once

// The open-document picker (TFSELDOC, "Selezione documenti"): the operator of a loading
// document chooses one staged order, ticks the rows to load (double click or Space), changes
// their quantity and prices, and marks rows as settled ("Saldo Forzato").

#include "documents/StagedDocuments.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quarvo {

class DataModule;

class OpenDocumentPicker : public QDialog {
public:
    OpenDocumentPicker(DataModule& dm, int transNum, const QString& kind, const QString& partyName,
                       QWidget* parent = nullptr);
    // Destroyed while shown, its value boxes lose the focus as they go: nothing is saved then.
    ~OpenDocumentPicker() override;

    // The documents and the rows of the current one, read again.
    void reload();
    // Ticks or unticks the current row.
    void toggleCurrentRow();
    // The values panel into the current row. False (message shown, the box focused) when a value
    // is refused: a text that is no number, or a quantity below zero.
    bool saveValues();
    // The chosen document once accepted.
    const std::optional<StagedDocumentKey>& chosen() const { return chosen_; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<StagedDocumentKey> currentDocument() const;
    int currentLine() const;
    void showRows();
    void showValues();

    DataModule& dm_;
    int transNum_;
    std::vector<db::Row> documents_;
    std::vector<db::Row> rows_;
    std::optional<StagedDocumentKey> chosen_;
    QTableWidget* documentGrid_;
    QTableWidget* rowGrid_;
    QLineEdit* values_[5]; // quantity, list price, three discounts
    QLineEdit* vat_;
    QLineEdit* amount_;
    QLineEdit* unit_;
    QCheckBox* settled_;
};

// One document chosen among those staged under `transNum`, or nothing.
std::optional<StagedDocumentKey> SelectOpenDocument(int transNum, const QString& kind,
                                                    const QString& partyName, QWidget* parent = nullptr);

} // namespace quarvo
