/*
 * Asks the operator for one date or a from/to pair in a modal window. setRange or setSingle fixes
 * the mode and fills the fields before exec; showEvent then sets the labels and the focus, and
 * accept has the typed text checked before it stores the dates. The stored dates start as the
 * presets and afterwards change only on a passed check, so the result of exec, not from() or to(),
 * tells whether the operator confirmed.
 */
#include "app/framework/forms/dialogs/DateDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

DateDialog::DateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF2DATE"));
    auto* v = new QVBoxLayout(this);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    v->addWidget(titleLabel);
    datesPanel = new QFrame(this);
    datesPanel->setObjectName(QStringLiteral("datesPanel"));
    datesPanel->setAutoFillBackground(true);
    auto* g = new QGridLayout(datesPanel);
    promptLabel = new QLabel(datesPanel);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));
    fromEdit = new QLineEdit(datesPanel);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    fromEdit->setInputMask(QStringLiteral("99/99/9999;_"));
    toEdit = new QLineEdit(datesPanel);
    toEdit->setObjectName(QStringLiteral("toEdit"));
    toEdit->setInputMask(QStringLiteral("99/99/9999;_"));
    noteLabel = new QLabel(datesPanel);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    g->addWidget(promptLabel, 0, 0, 1, 2);
    g->addWidget(fromEdit, 1, 0);
    g->addWidget(toEdit, 1, 1);
    g->addWidget(noteLabel, 2, 0, 1, 2);
    v->addWidget(datesPanel);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

// Shows again what setSingle hides, so one dialog object can change mode between two showings.
void DateDialog::setRange(const QString& caption, const QString& title, const QDate& from, const QDate& to) {
    mode_ = Mode::Range;
    setWindowTitle(caption);
    titleLabel->setText(title);
    titleLabel->setVisible(true);
    fromEdit->setText(DateText(from));
    toEdit->setText(DateText(to));
    toEdit->setVisible(true);
    toEdit->setFocusPolicy(Qt::StrongFocus);
    from_ = from;
    to_ = to;
}

// Leaves to_ and the text of the hidden field as they were: in this mode only from() carries a
// result.
void DateDialog::setSingle(const QString& caption, const QDate& date) {
    mode_ = Mode::Single;
    setWindowTitle(caption);
    titleLabel->setVisible(false);
    fromEdit->setText(DateText(date));
    toEdit->setVisible(false);
    toEdit->setFocusPolicy(Qt::NoFocus);
    from_ = date;
}

void DateDialog::showEvent(QShowEvent* e) {
    promptLabel->setText(QStringLiteral("Da data/A data"));
    noteLabel->clear();
    // mode_ must be set before the window is shown, since the note's place under the dates is kept
    // for a range only.
    noteLabel->setVisible(mode_ == Mode::Range);
    fromEdit->setFocus();
    QDialog::showEvent(e);
}

void DateDialog::accept() {
    // The input mask leaves "_" in unfilled places: they count as missing characters.
    auto typed = [](const QLineEdit* e) { return QString(e->text()).remove(QLatin1Char('_')).trimmed(); };
    // The slashes of the mask stay in the text: an untouched field gives "//", and 01/02 without a
    // year gives "01/02/". The second field is passed in single mode too, and mode_ tells the
    // check which case it has.
    const DateCheck check = CheckDateDialog(typed(fromEdit), typed(toEdit), mode_);
    if (!check.ok()) {
        Messages::warning(check.error);
        (check.focus == DateField::To ? toEdit : fromEdit)->setFocus();
        // Without QDialog::accept the exec loop goes on: the typed text stays for correction, and
        // from_ and to_ keep their earlier values.
        return;
    }
    from_ = check.dates.from;
    if (mode_ == Mode::Range) to_ = check.dates.to;
    QDialog::accept();
}

std::optional<DateRange> DateDialog::AskDateRange(const QString& caption, const QString& title,
                                                  const QDate& from, const QDate& to) {
    DateDialog dlg;
    dlg.setRange(caption, title, from, to);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return DateRange{dlg.from(), dlg.to()};
}

std::optional<QDate> DateDialog::AskDate(const QString& caption, const QDate& date) {
    DateDialog dlg;
    dlg.setSingle(caption, date);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.from();
}

DateRange DateDialog::GetMonthBounds(const QDate& day) {
    // The qualifier is needed: the bare name would find this member first and call itself without
    // end.
    return quarvo::GetMonthBounds(day);
}

} // namespace quarvo
