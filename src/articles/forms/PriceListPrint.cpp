/*
 * Wraps two text prints for the commands that call them: the functions of the same name that take
 * a DataModule do the printing, while these settle the arguments and show the outcome. The
 * DataModule argument is what makes the compiler pick the inner overload. A failure reported in
 * the error text and a thrown std::exception both end in a message box.
 */
#include "articles/forms/PriceListPrint.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/PriceList.h"
#include "articles/forms/ArticleList.h"

#include <QApplication>
#include <QWidget>

#include <exception>

namespace quarvo {

namespace {

// Looks through top-level windows, so a list that is hidden, or embedded in another widget, does
// not count as showing.
bool articleListShowing() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ArticleList*>(w) && w->isVisible()) return true;
    }
    return false;
}

} // namespace

void PrintListinoTesto(bool byCode, const QString& priceClass, QWidget* parent) {
    Q_UNUSED(parent);
    if (articleListShowing()) {
        Messages::warning(QStringLiteral("Tabella articoli in uso locale !"));
        return;
    }
    // Just the first letter counts, and blank text falls back to class A: " b " gives 'B', ""
    // gives 'A'.
    const QChar letter =
        priceClass.trimmed().isEmpty() ? QLatin1Char('A') : priceClass.trimmed().at(0).toUpper();
    QString error;
    try {
        if (!PrintListinoTesto(*DataModule::instance(), byCode, letter, error)) Messages::error(error);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

void StampaArticoli(const std::vector<records::TFART2Record>& rows, bool byCode, QWidget* parent) {
    Q_UNUSED(parent);
    if (Settings().InstallVariant != 1) return;
    const QString title = QStringLiteral("Stampa Articoli...");
    std::vector<records::TFART2Record> articles = rows;
    try {
        // A caller whose list has no rows gets the questions too. Leaving one of them unanswered
        // ends the print without a message.
        if (articles.empty()) {
            QString from, to, cls;
            if (!Messages::inputText(title, QStringLiteral("Da codice :"), from)) return;
            if (!Messages::inputText(title, QStringLiteral("A codice  :"), to)) return;
            if (!Messages::inputText(title, QStringLiteral("Classe prodotto  :"), cls)) return;
            articles = ArticoliInRange(*DataModule::instance(), from, to, cls, byCode);
        }
        QString error;
        if (!quarvo::StampaArticoli(*DataModule::instance(), articles, error)) Messages::warning(error);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

} // namespace quarvo
