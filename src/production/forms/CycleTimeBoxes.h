#pragma once

// The three boxes of a pace on a form: the cadence in pieces an hour and the cycle time in seconds
// and in minutes a piece. Each box the operator types works out the other two, one handler at a
// time so that their changes do not cascade. A time typed that gives no cadence within the
// cadence's bounds (or none above 0) works out nothing, and check() refuses it naming its field;
// a cadence beyond its own bounds shows no times and is refused by the form's check of the
// cadence. The line and work-centre card, the order confirmation and the work-phase card share it.

#include "app/db/Decimal.h"

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;

namespace quarvo {

class CycleTimeBoxes : public QObject {
    Q_OBJECT
public:
    // The boxes stay the form's; the captions name the time boxes in a refusal.
    CycleTimeBoxes(QLineEdit* cadence, QLineEdit* seconds, QLineEdit* minutes, const QString& secondsCaption,
                   const QString& minutesCaption);

    // Puts a cadence of the program's (a row read, a default) in its box, with its times or with
    // "0.0" in both time boxes; nothing typed since.
    void setCadence(const Decimal& cadence, bool withTimes = true);

    struct Refusal {
        QString message;
        QLineEdit* field = nullptr;
    };
    // The refusal of the time the operator typed last, when it gives no cadence; nullopt when the
    // cadence box, or a time that gave the cadence shown, was typed last.
    [[nodiscard]] std::optional<Refusal> check() const;

private:
    enum class Source { Cadence, Seconds, Minutes };
    void cadenceChanged();
    void timeTyped(Source source);
    void showTimes(const std::optional<Decimal>& cadence);

    QLineEdit* cadence_;
    QLineEdit* seconds_;
    QLineEdit* minutes_;
    QString secondsCaption_;
    QString minutesCaption_;
    Source source_ = Source::Cadence;
    bool recomputing_ = false;
};

} // namespace quarvo
