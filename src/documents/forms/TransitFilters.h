#pragma once

// The filter panel the two goods-in-transit lists share: by party or all, the party with its
// lookup button and name, the date range and the button that shows the list.

#include <QString>

#include <functional>

class QDateEdit;
class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quarvo {

struct TransitFilters {
    QHBoxLayout* top = nullptr;
    QRadioButton* byParty = nullptr;
    QRadioButton* all = nullptr;
    QLineEdit* party = nullptr;
    QPushButton* partyButton = nullptr;
    QLineEdit* partyName = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QPushButton* show = nullptr;
};

// Builds the panel on form, which filters the keys of the party and of the dates. dateCaption
// follows "Da " and "  a " on the two date labels.
TransitFilters NewTransitFilters(QWidget* form, const QString& byPartyCaption, const QString& partyCaption,
                                 const QString& dateCaption);

// The party field's keys: the F2 hint in status while it has the focus, F2 runs pick. True when
// the event is taken.
bool PartyFieldEvent(QEvent* event, QLabel* status, const std::function<void()>& pick);

} // namespace quarvo
