#pragma once

// The text-mode prints of the article master, for the commands that call them: the price list
// of one price class, and the articles of a list or of a code range and class. Failures are
// shown; nothing is thrown.

#include "app/records/ArticleRecords.h"

#include <QString>

#include <vector>

class QWidget;

namespace quarvo {

// The text price list (TFFart2.PrintListinoTesto) of the articles that pass the article-list
// filter, by code or by description, for the class "A", "B" or "C". Refused with "Tabella
// articoli in uso locale !" while the article list is showing.
void PrintListinoTesto(bool byCode, const QString& priceClass, QWidget* parent = nullptr);

// The text print of the articles (TFFart2.StampaArticoli), installation variant 1 only: the rows
// given (the article list's, in its order), or, when `rows` is empty, the range asked with three
// questions ("Da codice :", "A codice  :", "Classe prodotto  :") in code or description order.
void StampaArticoli(const std::vector<records::TFART2Record>& rows, bool byCode, QWidget* parent = nullptr);

} // namespace quarvo
