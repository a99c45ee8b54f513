#pragma once

// The numbering series browse (TFTBFNUMDOC), "Numerazione documenti": the series that some
// document type uses, with the types of the current one beside them; a series is changed
// through its card, and a new one (a series a type names but that is missing) is added through
// it. Series are not deleted here.

#include <QDialog>

class QPushButton;

namespace quarvo {

class DataGrid;

// Numbering series browse (TFTBFNUMDOC).
class NumberingSeriesList : public QDialog {
    Q_OBJECT
public:
    explicit NumberingSeriesList(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openSeries();
    void showTypesOfCurrent();
    void modifySeries();
    void insertSeries();

    DataGrid* seriesGrid;
    DataGrid* typesGrid;
    QPushButton* selectButton;
    QPushButton* insertButton;
    QPushButton* modifyButton;
    QPushButton* exitButton;
};

// The main menu's numbering browse.
void BrowseNumerazioni(QWidget* parent = nullptr);

} // namespace quarvo
