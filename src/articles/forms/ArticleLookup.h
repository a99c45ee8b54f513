#pragma once

// Lookup of the articles (FART2) by their own-production value.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the articles (TfrmzoomFart2).
class ArticleLookup : public LookupForm {
    Q_OBJECT
public:
    explicit ArticleLookup(QWidget* parent = nullptr);
    void Init(const QString& ownProduction, const QString& title);
    void BuildSqlExec() override;

private:
    QString ownProduction_, title_;
};

// E.g. "I" with the title "CODICI IMBALLO".
bool ZoomFart2Article(const QString& ownProduction, const QString& title, QString& code, QString& description,
                      QWidget* parent = nullptr);

} // namespace quarvo
