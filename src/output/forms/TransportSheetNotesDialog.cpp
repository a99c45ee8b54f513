/*
 * Runs a modal form of seven line edits, filled from the notes passed in, and returns what they
 * hold once the operator confirms. EditTransportSheetNotes is the way in: it builds the dialog on
 * the stack, runs it and reads notes() only after acceptance. The notes passed in are never
 * written to, so a cancelled run leaves the caller's values as they were.
 */
#include "output/forms/TransportSheetNotesDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

TransportSheetNotesDialog::TransportSheetNotesDialog(const TransportSheetNotes& notes, QWidget* parent)
    : QDialog(parent) {
    setObjectName(S("TransportSheetNotes"));
    setWindowTitle(S("Dati della scheda di trasporto"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    // The lengths are those the sheet's boxes print whole: typing stops there, nothing is cut later.
    const auto field = [&](const char* name, const char* caption, int length, const QString& text) {
        QLineEdit* e = NewNamedEdit(this, S(name), length);
        e->setText(text);
        auto* label = new QLabel(S(caption), this);
        // The buddy turns the & letter of the caption into an Alt shortcut that focuses this edit.
        // Each letter must therefore stay unique among the seven captions and the two buttons
        // below.
        label->setBuddy(e);
        form->addRow(label, e);
        return e;
    };
    loadingPlace_ = field("EditLuogoCarico", "Luogo &carico", TransportPlaceLength, notes.loadingPlace);
    unloadingPlace_ = field("EditLuogoScarico", "Luogo &scarico", TransportPlaceLength, notes.unloadingPlace);
    declarations_ =
        field("EditDichiarazioni", "Eventuali &dichiarazioni", TransportFreeTextLength, notes.declarations);
    remarks_ = field("EditOsservazioni", "&Osservazioni varie", TransportFreeTextLength, notes.remarks);
    instructions_ =
        field("EditIstruzioni", "Eventuali &istruzioni", TransportFreeTextLength, notes.instructions);
    placeAndDate_ =
        field("EditLuogoData", "&Luogo e data compilazione", TransportPlaceLength, notes.placeAndDate);
    compiler_ = field("EditCompilatore", "Dati co&mpilatore", TransportPlaceLength, notes.compiler);
    AddConfirmCancelBar(this, v, S("An&teprima"), S("&Annulla"));
    resize(640, sizeHint().height());
}

TransportSheetNotes TransportSheetNotesDialog::notes() const {
    const auto t = [](const QLineEdit* e) { return e->text().trimmed(); };
    // Filled by position: the order must follow the fields of TransportSheetNotes. All seven
    // values are QStrings, so two swapped ones would still compile and print in each other's box.
    return {t(loadingPlace_), t(unloadingPlace_), t(declarations_), t(remarks_),
            t(instructions_), t(placeAndDate_),   t(compiler_)};
}

std::optional<TransportSheetNotes> EditTransportSheetNotes(const TransportSheetNotes& notes,
                                                           QWidget* parent) {
    TransportSheetNotesDialog dialog(notes, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.notes();
}

} // namespace quarvo
