#pragma once

// The two bill-of-materials printouts as layouts of the report engine: the article's bill
// exploded ("STAMPA DISTINTA BASE ", valued or not, all levels or the first) and the list of a
// component's direct parents ("IMPLOSIONE distinta di:"); and the print runs that prepare their
// rows and preview them. No widgets: the preview is the one the program installs.

#include "app/framework/report/ReportEngine.h"
#include "articles/BomPrintData.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// Layout of the bill printout (TQRdbval).
class BomPrintLayout : public report::ReportLayout {
public:
    struct Input {
        QString code;
        QString description;
        bool firstLevelOnly = false;
        bool valued = true;
        QDateTime printedAt;
        std::vector<BomPrintRow> rows;
    };
    explicit BomPrintLayout(Input input) : in_(std::move(input)) {}
    report::ReportDocument build() const override;

private:
    Input in_;
};

// Layout of the text-line printout (TFDBPRINT): a title, a label and an article over the lines.
class BomTextLinesLayout : public report::ReportLayout {
public:
    struct Input {
        QString title; // "IMPLOSIONE"
        QString label; // "Padre"
        QString code;
        QString description;
        QStringList lines;
    };
    explicit BomTextLinesLayout(Input input) : in_(std::move(input)) {}
    report::ReportDocument build() const override;

private:
    Input in_;
};

// The total of the bill printout: thousands separators and 5 decimals.
[[nodiscard]] QString BomTotalText(const Decimal& total);

// The bill print run of the bill form: prepares the rows ("Errore in prep. stampa" on a
// failure) and previews the printout. False when nothing was shown.
bool PrintDistinta(DataModule& dm, const QString& code, const QString& description,
                   const BomPrintOptions& options);

// Previews the bill printout of rows already prepared. False when no preview is installed.
bool ShowDistintaPrint(const QString& code, const QString& description, const BomPrintOptions& options,
                       const std::vector<BomPrintRow>& rows);

// The where-used print run: the component's direct parents previewed under "IMPLOSIONE" /
// "Padre". Nothing is shown when the component is used nowhere. False when nothing was shown.
bool PrintImplosione(DataModule& dm, const QString& component);

} // namespace quarvo
