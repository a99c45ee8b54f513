/*
 * Asks for the morning and afternoon hours of a production line and hands them back only once they
 * have been read without a failure. AskHours runs the dialog modally. On confirmation accept
 * passes both texts to ReadGenerationHours, then either keeps the dialog open on the refused box
 * or stores the result in hours_, which AskHours copies out.
 */
#include "production/forms/WorkingHoursDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

WorkingHoursDialog::WorkingHoursDialog(const QString& line, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFOrariAMPM"));
    const QString title = QStringLiteral("Inserimento Ore lavorative AM/PM per Linea ") + line.trimmed();
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    morningEdit = NewNamedEdit(this, QStringLiteral("morningEdit"), 6);
    afternoonEdit = NewNamedEdit(this, QStringLiteral("afternoonEdit"), 6);
    for (QLineEdit* e : {morningEdit, afternoonEdit})
        e->setText(QStringLiteral("0.00"));
    AddFormRow(form, QStringLiteral("Numero Ore  AM "), {morningEdit});
    AddFormRow(form, QStringLiteral("Numero Ore  PM "), {afternoonEdit});
    layout->addLayout(form);
    AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    morningEdit->setFocus();
    morningEdit->selectAll();
}

void WorkingHoursDialog::accept() {
    // The hours are read into a local, so a refused input leaves hours_ as it was.
    GenerationHours read;
    if (const auto failure = ReadGenerationHours(morningEdit->text(), afternoonEdit->text(), read)) {
        Messages::warning(failure->message);
        QLineEdit* field = failure->field == HoursField::Morning ? morningEdit : afternoonEdit;
        field->setFocus();
        field->selectAll();
        // Returning before QDialog::accept keeps the dialog open with the typed text still there
        // to correct.
        return;
    }
    hours_ = read;
    QDialog::accept();
}

std::optional<GenerationHours> WorkingHoursDialog::AskHours(const QString& line, QWidget* parent) {
    WorkingHoursDialog dialog(line, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The optional takes a copy of the hours before the local dialog is destroyed.
    return dialog.hours();
}

} // namespace quarvo
