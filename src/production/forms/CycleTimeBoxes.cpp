#include "production/forms/CycleTimeBoxes.h"

#include "app/util/CadenceConverter.h"
#include "app/util/NumberInput.h"
#include "production/OrderValues.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace quarvo {

namespace {

constexpr int TimeDecimals = 6;

} // namespace

CycleTimeBoxes::CycleTimeBoxes(QLineEdit* cadence, QLineEdit* seconds, QLineEdit* minutes,
                               const QString& secondsCaption, const QString& minutesCaption)
    : QObject(cadence), cadence_(cadence), seconds_(seconds), minutes_(minutes),
      secondsCaption_(secondsCaption), minutesCaption_(minutesCaption) {
    // Any change of the cadence not made here, typed or set by the form, shows its times.
    connect(cadence_, &QLineEdit::textChanged, this, &CycleTimeBoxes::cadenceChanged);
    connect(seconds_, &QLineEdit::textEdited, this, [this] { timeTyped(Source::Seconds); });
    connect(minutes_, &QLineEdit::textEdited, this, [this] { timeTyped(Source::Minutes); });
}

void CycleTimeBoxes::setCadence(const Decimal& cadence, bool withTimes) {
    const QScopedValueRollback<bool> busy(recomputing_, true);
    source_ = Source::Cadence;
    cadence_->setText(cadence.normalized().toString());
    if (withTimes) {
        showTimes(cadence);
    } else {
        seconds_->setText(QStringLiteral("0.0"));
        minutes_->setText(QStringLiteral("0.0"));
    }
}

void CycleTimeBoxes::cadenceChanged() {
    if (recomputing_) return;
    const QScopedValueRollback<bool> busy(recomputing_, true);
    source_ = Source::Cadence;
    // An empty box is a cadence of 0; one its field refuses shows no times.
    const QString text = cadence_->text();
    if (text.trimmed().isEmpty()) {
        showTimes(Decimal(0));
        return;
    }
    const TypedNumber typed = ReadTypedNumber(QString(), text, CadenceFormat());
    showTimes(typed.ok() ? std::optional<Decimal>(typed.value) : std::nullopt);
}

void CycleTimeBoxes::showTimes(const std::optional<Decimal>& cadence) {
    const std::optional<CycleTimes> times = cadence ? TimesFromCadence(*cadence) : std::nullopt;
    seconds_->setText(times ? times->seconds.toString(TimeDecimals) : QString());
    minutes_->setText(times ? times->minutes.toString(TimeDecimals) : QString());
}

void CycleTimeBoxes::timeTyped(Source source) {
    if (recomputing_) return;
    const QScopedValueRollback<bool> busy(recomputing_, true);
    source_ = source;
    const bool bySeconds = source == Source::Seconds;
    QLineEdit* typedBox = bySeconds ? seconds_ : minutes_;
    QLineEdit* otherBox = bySeconds ? minutes_ : seconds_;
    // An empty box or 0 gives no cadence: the boxes stay as they are. A text not yet a number
    // ("1e15", "1.000.000") gives nothing either, and what its first digits gave does not stay.
    if (typedBox->text().trimmed().isEmpty()) return;
    const std::optional<Decimal> time = ParseTypedNumber(typedBox->text());
    if (time && time->isZero()) return;
    const TypedNumber checked = ReadCycleTime(QString(), typedBox->text(),
                                              bySeconds ? CycleTimeUnit::Seconds : CycleTimeUnit::Minutes);
    const std::optional<CadenceFromTime> c =
        checked.ok() ? (bySeconds ? CadenceFromSeconds(checked.value) : CadenceFromMinutes(checked.value))
                     : std::nullopt;
    if (!c) {
        // Nothing worked out from a time the field refuses: no cadence of a former value stays
        // beside it. check() names the field.
        otherBox->clear();
        cadence_->clear();
        return;
    }
    otherBox->setText((bySeconds ? c->minutes : c->seconds).toString(TimeDecimals));
    cadence_->setText(c->cadence.normalized().toString());
}

std::optional<CycleTimeBoxes::Refusal> CycleTimeBoxes::check() const {
    if (source_ == Source::Cadence) return std::nullopt;
    const bool bySeconds = source_ == Source::Seconds;
    QLineEdit* box = bySeconds ? seconds_ : minutes_;
    const TypedNumber typed = ReadCycleTime(bySeconds ? secondsCaption_ : minutesCaption_, box->text(),
                                            bySeconds ? CycleTimeUnit::Seconds : CycleTimeUnit::Minutes);
    if (typed.ok()) return std::nullopt;
    return Refusal{typed.error, box};
}

} // namespace quarvo
