#pragma once

// What the two goods-in-transit lists share: the filter panel (by party or all, the party with its
// lookup button and name, the date range, the button that shows the list) with the status line,
// the party filter's behaviour, and the entry of new loads of the filter's party.

#include <QString>

#include <functional>
#include <optional>

class QDateEdit;
class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace quarvo {

class DataModule;

struct TransitFilters {
    enum class Party { Customer, Supplier };
    Party kind = Party::Customer;
    QHBoxLayout* top = nullptr;
    QRadioButton* byParty = nullptr;
    QRadioButton* all = nullptr;
    QLineEdit* party = nullptr;
    QPushButton* partyButton = nullptr;
    QLineEdit* partyName = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QPushButton* show = nullptr;
    QLabel* status = nullptr; // ">>>>>F2=LISTA" while the party field has the focus
};

// Builds the panel on form, at the top of `column`, with the status line at its foot; form
// filters the keys of the party and of the dates. dateCaption follows "Da " and "  a " on the two
// date labels.
TransitFilters NewTransitFilters(QWidget* form, QVBoxLayout* column, TransitFilters::Party kind,
                                 const QString& dateCaption);

// The state at show: "Tutti", the party cleared and disabled, both dates today.
void ResetTransitFilters(const TransitFilters& f);
// "Per Cliente" / "Per Fornitore" on (the party enabled and focused) or off (cleared, disabled).
void SetPartyFilter(const TransitFilters& f, bool on);
// The party's lookup: the one chosen fills code and name.
void PickParty(const TransitFilters& f, QWidget* parent);
// The party's name once its code is left; "--INESISTENTE---" for an unknown code.
void ShowPartyName(const TransitFilters& f, DataModule& dm);
// The party the list is for, empty for all. With the party filter on and no code, " Cliente
// Richiesto" is shown, the party focused and nothing returned.
std::optional<QString> FilteredParty(const TransitFilters& f);

// The party field's keys: the F2 hint in status while it has the focus, F2 runs pick. True when
// the event is taken.
bool PartyFieldEvent(QEvent* event, QLabel* status, const std::function<void()>& pick);

// New loads of type `tipo`: the date asked (dateCaption, today proposed), then, with "Tutti", loads
// of that date one after another until one is not confirmed, else one load of the filter's
// party. False when the type is missing (after "FATAL: TipoDoc: ... non ritrovato !") or the date
// was not given.
bool EnterTransitLoads(DataModule& dm, const QString& tipo, const QString& dateCaption,
                       const TransitFilters& f, QWidget* parent);

} // namespace quarvo
