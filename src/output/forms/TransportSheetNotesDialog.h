#pragma once

// What the operator writes on the transport sheet before it is previewed: the places of loading
// and unloading, the three free boxes and the place, date and person who fill it in.

#include "output/TransportSheet.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace quarvo {

class TransportSheetNotesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransportSheetNotesDialog(const TransportSheetNotes& notes, QWidget* parent = nullptr);
    TransportSheetNotes notes() const;

private:
    QLineEdit* loadingPlace_;
    QLineEdit* unloadingPlace_;
    QLineEdit* declarations_;
    QLineEdit* remarks_;
    QLineEdit* instructions_;
    QLineEdit* placeAndDate_;
    QLineEdit* compiler_;
};

// The notes as the operator leaves them with "An&teprima"; nullopt with "&Annulla".
std::optional<TransportSheetNotes> EditTransportSheetNotes(const TransportSheetNotes& notes,
                                                           QWidget* parent = nullptr);

} // namespace quarvo
