#pragma once

// The alternative destinations of a customer or supplier (TFFLUDE): browse, pick, add through
// the card, modify and delete. Each new or modified destination is saved in a transaction of
// its own, started here when none is open.

#include "partners/Destinations.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;

namespace quarvo {

class DataGrid;

// A picked destination: its code and the text "address town".
struct DestinationChoice {
    QString code;
    QString text;
};

// Alternative destinations list (TFFLUDE).
// Pick only, pick and edit, look only, browse and edit.
enum class DestinationListMode { Pick = 3, PickAndEdit = 5, Look = 6, Browse = 7 };

class DestinationList : public QDialog {
    Q_OBJECT
public:
    DestinationList(PartyKind kind, const QString& partyCode, DestinationListMode mode,
                    QWidget* parent = nullptr);

    const std::optional<DestinationChoice>& choice() const { return choice_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString partyName() const;
    // Reads the list again, on the destination of that code when given.
    void openList(const QString& destCode = QString());
    QString currentCode() const;
    void select();
    void newDestinations();
    void modifyDestination();
    void deleteDestination();
    void enterOrDoubleClick();

    PartyKind kind_;
    QString partyCode_;
    DestinationListMode mode_;
    std::optional<DestinationChoice> choice_;

    DataGrid* destinationsGrid;
    QPushButton* selectButton;
    QPushButton* modifyButton;
    QPushButton* newButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
};

std::optional<DestinationChoice> SelectDestinazioneCliente(const QString& customerCode,
                                                           QWidget* parent = nullptr);
std::optional<DestinationChoice> SelectDestinazioneFornitore(const QString& supplierCode,
                                                             QWidget* parent = nullptr);
void BrowseDestinazioniCliente(const QString& customerCode, QWidget* parent = nullptr);
void BrowseDestinazioniFornitore(const QString& supplierCode, QWidget* parent = nullptr);

} // namespace quarvo
