#pragma once

// Barcode and article searches of the data module: supplier barcodes (FBARCOFOR), internal
// barcodes (FBARCODES) and the article master (FART2). Like every lookup they never let a
// database failure escape (see Lookups.h).

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"

#include <QString>

namespace quarvo {

// The article of a supplier barcode (barcode trimmed); empty and false when none.
bool FindArticleBySupplierBarcode(DataModule& dm, const QString& barcode, QString& article);
// The article's internal barcode, trimmed (article code trimmed); empty and false when none.
bool GetInternalBarcode(DataModule& dm, const QString& article, QString& barcode);
// As above, false also for a NULL barcode.
bool FindInternalBarcode(DataModule& dm, const QString& article, QString& barcode);

// The code, upper-cased, is tried as a supplier barcode, then an internal barcode, then an
// article code; the first hit gives the article, its list price and the POS department of its
// VAT code (the department lookup may show its messages). Nothing found: department -1, false.
bool FindArticleByBarcode(DataModule& dm, const QString& code, QString& article, QString& description,
                          Decimal& listPrice, int& department);
// The same searches; the price is PZ_IMPONIBILE for a barcode hit, PZ_LISTINO for a code hit.
bool FindArticleByBarcodeNetPrice(DataModule& dm, const QString& code, QString& article, QString& description,
                                  Decimal& price);

// True when the article is a component of some bill of materials.
bool IsBomComponent(DataModule& dm, const QString& article);
// DESCART of an own-production article ("I"); "-NON ESISTENTE-" and false otherwise; an unreadable
// table shows the database's message and answers "-ERR" and false.
bool GetOwnProductionArticleDescription(DataModule& dm, const QString& article, QString& description);

// The next internal barcode from the generator, six digits with leading zeros ("000001" on a
// new database), never one handed out before nor below the highest six-digit one in use. Past 999999 it shows
// "GetMAxBarcodeInt:Overflow" and answers
// "-????????-".
QString GetMAxBarcodeInt(DataModule& dm);

// True when the barcode is free or already the article's; otherwise shows
// "barcode:<barcode> gia' assegnato a:<other article>" and answers false.
bool CheckSupplierBarcodeFree(DataModule& dm, const QString& article, const QString& barcode);
// Links a supplier barcode to an article when the barcode is free for it.
bool InsertSupplierBarcode(DataModule& dm, const QString& article, const QString& supplier,
                           const QString& barcode);

} // namespace quarvo
