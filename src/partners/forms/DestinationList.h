#pragma once

// The alternative destinations of a customer or supplier (TFFLUDE): browse, pick, add through
// the card, modify and delete. Each new or modified destination is saved in a transaction of
// its own, started when none is open.

#include "app/framework/forms/list/RecordListForm.h"
#include "partners/Destinations.h"

#include <optional>

namespace quarvo {

// A picked destination: its code and the text "address town".
struct DestinationChoice {
    QString code;
    QString text;
};

// Alternative destinations list (TFFLUDE).
// Pick only, pick and edit, look only, browse and edit.
enum class DestinationListMode { Pick = 3, PickAndEdit = 5, Look = 6, Browse = 7 };

class DestinationList : public RecordListForm {
    Q_OBJECT
public:
    DestinationList(PartyKind kind, const QString& partyCode, DestinationListMode mode,
                    QWidget* parent = nullptr);

    // The destination picked; nullopt until one is.
    std::optional<DestinationChoice> choice() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    PartyKind kind_;
    QString partyCode_;
    DestinationListMode mode_;
};

std::optional<DestinationChoice> SelectDestinazioneCliente(const QString& customerCode,
                                                           QWidget* parent = nullptr);
std::optional<DestinationChoice> SelectDestinazioneFornitore(const QString& supplierCode,
                                                             QWidget* parent = nullptr);
void BrowseDestinazioniCliente(const QString& customerCode, QWidget* parent = nullptr);
void BrowseDestinazioniFornitore(const QString& supplierCode, QWidget* parent = nullptr);

} // namespace quarvo
