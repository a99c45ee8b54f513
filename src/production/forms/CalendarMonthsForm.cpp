/*
 * Shows and edits the morning and afternoon hours of a line's year, one month at a time, in 31
 * pairs of boxes reused for every month. ShowMonths loads the months into memory and runs the
 * dialog; showMonth copies a month into the boxes and takeMonth copies the boxes back once they
 * pass the checks. The two meet in current_, the index of the month on screen, and changed_
 * collects the indexes to write. The database is written only in accept, so leaving a month just
 * updates the copy in memory.
 */
#include "production/forms/CalendarMonthsForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quarvo {

namespace {

constexpr int kDays = 31;

QString hoursText(const Decimal& v) {
    return v.toString(2);
}

} // namespace

// Builds the widgets once; the texts that depend on line, year and month are set later by
// ShowMonths and showMonth. The signals are connected last, so nothing done while building reaches
// the slots.
CalendarMonthsForm::CalendarMonthsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFCALEN"));
    setWindowTitle(QStringLiteral("Generazione Calendario "));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    yearLabel = NewNamedLabel(this, QStringLiteral("yearLabel"), 120);
    lineLabel = NewNamedLabel(this, QStringLiteral("lineLabel"), 160);
    head->addWidget(yearLabel);
    head->addWidget(lineLabel);
    head->addStretch();
    layout->addLayout(head);

    auto* body = new QHBoxLayout;
    auto* monthColumn = new QVBoxLayout;
    monthColumn->addWidget(new QLabel(QStringLiteral("M E S E"), this));
    monthList = new QListWidget(this);
    monthList->setObjectName(QStringLiteral("monthList"));
    monthList->setMaximumWidth(140);
    monthColumn->addWidget(monthList);
    body->addLayout(monthColumn);

    auto* days = new QGridLayout;
    for (int c = 0; c < 7; ++c) {
        weekdayLabels[c] = NewNamedLabel(this, QStringLiteral("weekday%1").arg(c + 1), 40);
        weekdayLabels[c]->setAlignment(Qt::AlignCenter);
        days->addWidget(weekdayLabels[c], 0, c);
    }
    for (int d = 1; d <= kDays; ++d) {
        auto* cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("day%1").arg(d));
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(2, 2, 2, 2);
        cellLayout->addWidget(new QLabel(QString::number(d), cell), 0, Qt::AlignHCenter);
        auto* boxes = new QHBoxLayout;
        QLineEdit* am = NewNamedEdit(cell, QStringLiteral("GG%1").arg(d), 6);
        QLineEdit* pm = NewNamedEdit(cell, QStringLiteral("PGG%1").arg(d), 6);
        for (QLineEdit* e : {am, pm}) {
            e->setMaximumWidth(52);
            boxes->addWidget(e);
        }
        cellLayout->addLayout(boxes);
        cellLayout->addWidget(new QLabel(QStringLiteral(" AM - PM "), cell), 0, Qt::AlignHCenter);
        morningBoxes[d - 1] = am;
        afternoonBoxes[d - 1] = pm;
        dayCells[d - 1] = cell;
        // Row 0 holds the weekdays. Days seven apart share a column, so the seven headings hold
        // for the whole month: day 31 lands in row 5, column 2, under day 3.
        days->addWidget(cell, 1 + (d - 1) / 7, (d - 1) % 7);
    }
    body->addLayout(days, 1);
    layout->addLayout(body, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    confirmButton = new QPushButton(QStringLiteral("&Conferma"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    confirmButton->setDefault(true);
    cancelButton = AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    // The bar starts with its stretch at index 0, so index 1 puts the confirm button ahead of the
    // two already added.
    bar->insertWidget(1, confirmButton);
    layout->addLayout(bar);

    connect(monthList, &QListWidget::currentRowChanged, this, &CalendarMonthsForm::monthChosen);
    connect(confirmButton, &QPushButton::clicked, this, &CalendarMonthsForm::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CalendarMonthsForm::reject);
    connect(modifyButton, &QPushButton::clicked, this, &CalendarMonthsForm::modify);
}

// Days count from 1 and the arrays from 0; a day outside 1 to 31 would index past them.
QLineEdit* CalendarMonthsForm::box(int day, bool afternoon) const {
    return (afternoon ? afternoonBoxes : morningBoxes)[static_cast<size_t>(day - 1)];
}

bool CalendarMonthsForm::ShowMonths(const QString& line, int year) {
    line_ = line.trimmed();
    year_ = year;
    try {
        months_ = ReadCalendarYear(*DataModule::instance(), line_, year);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile :") + e.message());
        return false;
    }
    // The state of an earlier showing is dropped: old indexes in changed_ would write months
    // nobody touched, and an old current_ of 0 would make monthChosen ignore the first row.
    changed_.clear();
    current_ = -1;
    yearLabel->setText(QStringLiteral("ANNO ") + QString::number(year));
    lineLabel->setText(line_);
    {
        // Clearing and filling the list must not call monthChosen while no month is on screen yet.
        const QSignalBlocker block(monthList);
        monthList->clear();
        for (const CalendarMonth& m : months_)
            monthList->addItem(MonthNameIt(m.month));
    }
    // View comes before the first row is selected, because takeMonth reads the boxes only in
    // Modify.
    setMode(Mode::View);
    if (!months_.empty()) {
        monthList->setCurrentRow(0);
        showMonth(0);
    }
    return exec() == QDialog::Accepted;
}

// Without months the modify button stays off, so the boxes cannot be opened with nothing behind
// them.
void CalendarMonthsForm::setMode(Mode mode) {
    mode_ = mode;
    const bool editing = mode == Mode::Modify;
    for (int d = 1; d <= kDays; ++d)
        for (bool afternoon : {false, true})
            box(d, afternoon)->setEnabled(editing);
    confirmButton->setEnabled(editing);
    modifyButton->setEnabled(!editing && !months_.empty());
    if (editing)
        box(1, false)->setFocus();
    else
        cancelButton->setFocus();
}

// Overwrites the boxes without saving them, so takeMonth has to run first when a month is being
// edited.
void CalendarMonthsForm::showMonth(int index) {
    current_ = index;
    const CalendarMonth& m = months_.at(static_cast<size_t>(index));
    for (int c = 0; c < 7; ++c) {
        const QString day = DayAbbrevIt(QDate(m.year, m.month, c + 1)).toUpper();
        weekdayLabels[c]->setText(day);
        weekdayLabels[c]->setStyleSheet(day == QLatin1String("DOM") ? QStringLiteral("color: red;")
                                                                    : QString());
    }
    // Every day the month has, a leap year's 29 February too, and those the row counts.
    const int shown = std::max(m.days, QDate(m.year, m.month, 1).daysInMonth());
    for (int d = 1; d <= kDays; ++d) {
        // The first 28 days are in every month, so only 29 to 31 can be hidden. In a 30-day month
        // whose row counts 30, shown is 30 and just the last cell disappears.
        dayCells[d - 1]->setVisible(d <= 28 || d <= shown);
        box(d, false)->setText(hoursText(m.morning[d - 1]));
        box(d, true)->setText(hoursText(m.afternoon[d - 1]));
    }
}

// Works on a copy, so a refused box or month leaves the stored one as it was. All 31 days are
// read, the hidden ones too: their boxes still hold what showMonth wrote. In View, or with no
// month shown, there is nothing to take and the answer is true.
bool CalendarMonthsForm::takeMonth() {
    if (current_ < 0 || mode_ != Mode::Modify) return true;
    CalendarMonth m = months_.at(static_cast<size_t>(current_));
    const NumberFormat format = NumberFormat::numeric(4, 2);
    for (int d = 1; d <= kDays; ++d) {
        for (bool afternoon : {false, true}) {
            QLineEdit* e = box(d, afternoon);
            const QString caption = QStringLiteral("Ore %1 giorno %2")
                                        .arg(afternoon ? QStringLiteral("PM") : QStringLiteral("AM"))
                                        .arg(d);
            const TypedNumber n = ReadTypedNumber(caption, e->text(), format);
            if (!n.ok()) {
                Messages::warning(n.error);
                e->setFocus();
                e->selectAll();
                return false;
            }
            (afternoon ? m.afternoon : m.morning)[d - 1] = n.value.withScale(2);
        }
    }
    if (const auto failure = ValidateMonth(m)) {
        Messages::warning(failure->message);
        QLineEdit* e = box(failure->day, failure->afternoon);
        e->setFocus();
        e->selectAll();
        return false;
    }
    // Only a real difference marks the month, so paging through the year in Modify writes nothing.
    // A month once marked stays marked, even if its old hours are typed back.
    CalendarMonth& kept = months_.at(static_cast<size_t>(current_));
    if (m.morning != kept.morning || m.afternoon != kept.afternoon) {
        kept = m;
        changed_.insert(current_);
    }
    return true;
}

void CalendarMonthsForm::monthChosen(int row) {
    if (row < 0 || row == current_) return;
    // The month left is checked first: a refused one keeps the editor on it.
    if (!takeMonth()) {
        // The list has already moved to the new row; it is put back on the month still in the
        // boxes, without calling this slot again.
        const QSignalBlocker block(monthList);
        monthList->setCurrentRow(current_);
        return;
    }
    showMonth(row);
}

void CalendarMonthsForm::modify() {
    if (mode_ != Mode::View || months_.empty()) return;
    setMode(Mode::Modify);
}

// The month on screen has not been left yet, so it is taken here before the writing starts;
// otherwise its last edits would be lost.
void CalendarMonthsForm::accept() {
    if (mode_ == Mode::View) {
        QDialog::accept();
        return;
    }
    if (!takeMonth()) return;
    // The set gives each month once, in list order. The first failure stops the loop and keeps the
    // form open with changed_ intact, so the next confirmation goes through all the marked months
    // again.
    for (int index : changed_) {
        const QString failure =
            UpdateCalendarMonth(*DataModule::instance(), months_.at(static_cast<size_t>(index)));
        if (!failure.isEmpty()) {
            Messages::error(failure);
            return;
        }
    }
    QDialog::accept();
}

// The child widgets are deleted by the base class, after this class's members are gone; a signal
// sent by one of them then must not reach a slot here.
CalendarMonthsForm::~CalendarMonthsForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
