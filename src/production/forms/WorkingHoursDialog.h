#pragma once

// The hours a calendar year is generated with (TFOrariAMPM): the morning and the afternoon hours
// of every working day, hours.minutes, checked before the dialog closes.

#include "production/LineCalendars.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace quarvo {

// Hours dialog (TFOrariAMPM).
class WorkingHoursDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkingHoursDialog(const QString& line, QWidget* parent = nullptr);

    // The hours confirmed for the line; nullopt on "&Annulla".
    static std::optional<GenerationHours> AskHours(const QString& line, QWidget* parent = nullptr);

    const GenerationHours& hours() const { return hours_; }
    void accept() override;

private:
    GenerationHours hours_;
    QLineEdit* morningEdit;
    QLineEdit* afternoonEdit;
};

} // namespace quarvo
