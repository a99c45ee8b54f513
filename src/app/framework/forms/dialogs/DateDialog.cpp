#include "app/framework/forms/dialogs/DateDialog.h"

#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DialogParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

DateDialog::DateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF2DATE"));
    auto* v = new QVBoxLayout(this);
    STTitolo = new QLabel(this);
    STTitolo->setObjectName(QStringLiteral("STTitolo"));
    STTitolo->setAlignment(Qt::AlignCenter);
    STTitolo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    v->addWidget(STTitolo);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    auto* g = new QGridLayout(panel);
    StaticText1 = new QLabel(panel);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    MEDaData = new QLineEdit(panel);
    MEDaData->setObjectName(QStringLiteral("MEDaData"));
    MEDaData->setInputMask(QStringLiteral("99/99/9999;_"));
    MeAData = new QLineEdit(panel);
    MeAData->setObjectName(QStringLiteral("MeAData"));
    MeAData->setInputMask(QStringLiteral("99/99/9999;_"));
    Label2 = new QLabel(panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(StaticText1, 0, 0, 1, 2);
    g->addWidget(MEDaData, 1, 0);
    g->addWidget(MeAData, 1, 1);
    g->addWidget(Label2, 2, 0, 1, 2);
    v->addWidget(panel);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"),
                                         QStringLiteral("BbConferma"));
    BbConferma = bar.confirm;
    BBAnnulla = bar.cancel;
}

void DateDialog::setRange(const QString& caption, const QString& title, const QDate& from, const QDate& to) {
    range_ = true;
    setWindowTitle(caption);
    STTitolo->setText(title);
    STTitolo->setVisible(true);
    MEDaData->setText(DateText(from));
    MeAData->setText(DateText(to));
    MeAData->setVisible(true);
    MeAData->setFocusPolicy(Qt::StrongFocus);
    from_ = from;
    to_ = to;
}

void DateDialog::setSingle(const QString& caption, const QDate& date) {
    range_ = false;
    setWindowTitle(caption);
    STTitolo->setVisible(false);
    MEDaData->setText(DateText(date));
    MeAData->setVisible(false);
    MeAData->setFocusPolicy(Qt::NoFocus);
    from_ = date;
}

void DateDialog::showEvent(QShowEvent* e) {
    StaticText1->setText(QStringLiteral("Da data/A data"));
    Label2->clear();
    Label2->setVisible(range_);
    MEDaData->setFocus();
    QDialog::showEvent(e);
}

void DateDialog::accept() {
    // The input mask leaves "_" in unfilled places: they count as missing characters.
    auto typed = [](const QLineEdit* e) { return QString(e->text()).remove(QLatin1Char('_')).trimmed(); };
    int focusTo = 0;
    QDate a, b;
    const QString msg = CheckDateDialog(typed(MEDaData), typed(MeAData), range_, focusTo, a, b);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        (focusTo == 1 ? MeAData : MEDaData)->setFocus();
        return;
    }
    from_ = a;
    if (range_) to_ = b;
    QDialog::accept();
}

bool DateDialog::AskDateRange(const QString& caption, const QString& title, QDate& from, QDate& to) {
    DateDialog dlg;
    dlg.setRange(caption, title, from, to);
    if (dlg.exec() != QDialog::Accepted) return false;
    from = dlg.from();
    to = dlg.to();
    return true;
}

bool DateDialog::AskDate(const QString& caption, QDate& date) {
    DateDialog dlg;
    dlg.setSingle(caption, date);
    if (dlg.exec() != QDialog::Accepted) return false;
    date = dlg.from();
    return true;
}

void DateDialog::GetMonthBounds(QDate& first, QDate& last) { quarvo::GetMonthBounds(first, last); }

} // namespace quarvo
