#pragma once

// The article label of the label printer, in the printer's own language (ZPL II): two halves,
// one above the other, each with the firm's name and address, a Code 39 barcode of the article
// code, the code in clear, the description on two lines, unit and article type, and the
// inventory quantities of the last two years. The label goes as one line to a file or device
// path, or raw to a print queue (see PriceListTextOutput.h).

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// One half as the caller gives it.
struct LabelArticle {
    QString code;
    QString description;
    QString unit;
    QString type; // PRODUZ_PROPRIA
};

// The texts of one half, fitted to the label.
struct LabelHalf {
    QString code;             // 26 characters
    QString description1;     // first 45 characters (shorter ones padded to 26)
    QString description2;     // the rest
    QString unit;             // 15 characters
    QString typeText;         // 15 characters; "???" without a description
    QString year1, quantity1; // inventory one year ago: year and quantity with 2 decimals
    QString year2, quantity2; // two years ago; no row: empty year, nine blanks
};

// The firm's name and its address line (street, postcode, town and province).
struct LabelFirm {
    QString name;
    QString address;
};

inline const QString LabelKindError = QStringLiteral("Errore set tipostampa: valori ammessi TERMICA o FOIL");

// "MTD" for "TERMICA", "MTT" for "FOIL", in any case; nullopt for anything else.
[[nodiscard]] std::optional<QString> LabelMediaCode(const QString& kind);

// The command that selects the label printer's character set: "^CI13" for "CP850" (and any
// unknown name), "^CI27" for "CP1252", "^CI28" for "UTF-8".
[[nodiscard]] QString LabelCodePageCommand(const QString& codePage);
// The label's bytes in that character set; a character it lacks becomes "?".
[[nodiscard]] QByteArray EncodeLabel(const QString& text, const QString& codePage);

// The label text of the firm and the two fitted halves (no line end), telling the printer its
// character set first. The printer's command characters "^" and "~" are taken out of every
// value, and each placeholder of the template is replaced once: a value that looks like a
// placeholder is printed as it is. The barcodes carry the code without its padding blanks.
[[nodiscard]] QString ArticleLabelText(const QString& mediaCode, const LabelFirm& firm,
                                       const LabelHalf& first, const LabelHalf& second,
                                       const QString& codePage = QStringLiteral("CP850"));

// Fits an article into a half: the type's description from "TPARTICOLI", the inventory rows of
// the same day one and two years before `today`. Throws db::DbError.
[[nodiscard]] LabelHalf FitLabelHalf(DataModule& dm, const LabelArticle& article, const QDate& today);
// The firm's name and address from the firm data.
[[nodiscard]] LabelFirm LabelFirmData(DataModule& dm);

// Builds the label in the label printer's character set (LabelPrinterCodePage of the settings)
// and writes it, followed by CR LF, to the printer or file name. Error text,
// empty on success: LabelKindError for a wrong kind (nothing written), else why the write failed.
[[nodiscard]] QString StampaEtichetta(DataModule& dm, const QString& kind, const QString& target,
                                      const LabelArticle& first, const LabelArticle& second);

// The label of one article on both halves, read from the master (the article list's "FOIL"
// label). Error text, empty on success; a missing article: "Articolo inesistente".
[[nodiscard]] QString StampaEtichettaArticolo(DataModule& dm, const QString& code, const QString& kind,
                                              const QString& target);

} // namespace quarvo
