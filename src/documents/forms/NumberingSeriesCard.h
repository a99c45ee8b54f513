#pragma once

// The numbering series card (TFMFNUMDOC): shows one series and, after "&Modifica (F9)", lets
// the operator change its prefix and its counter of definitive numbers; or makes a new series.
// The counter of provisional numbers is shown only: the database keeps it.

#include "app/records/FirmRecords.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quarvo {

enum class NumberingSeriesCardMode { View, Modify, Insert };

// Numbering series card (TFMFNUMDOC).
class NumberingSeriesCard : public QDialog {
    Q_OBJECT
public:
    explicit NumberingSeriesCard(QWidget* parent = nullptr);

    // Shows the series `code`; true when it was changed and saved. A series that cannot be read
    // is reported and the card is not shown.
    bool ShowNumerazione(const QString& code);
    // A new series (prefix one blank, counters 0, the focus on the code); true when it was
    // saved (savedCode()).
    bool InsertNumerazione();
    QString savedCode() const { return read_.ND_CODICE.trimmed(); }

    NumberingSeriesCardMode mode() const { return mode_; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void load(const records::TFNUMDOCRecord& series);
    void applyMode(NumberingSeriesCardMode mode);
    void modify();
    void confirm();

    NumberingSeriesCardMode mode_ = NumberingSeriesCardMode::View;
    records::TFNUMDOCRecord read_;

    QLineEdit* codeEdit;
    QLineEdit* prefixEdit;
    QLineEdit* progressiveEdit;
    QLineEdit* provisionalEdit;
    QPushButton* modifyButton;
    QPushButton* confirmButton;
    QPushButton* exitButton;
};

} // namespace quarvo
