#pragma once

// The sibling output program: it prints and mails by itself the documents whose type prints in
// mode "M", reading the print copies (*_PRT). Its path and working folder come from the settings
// (SiblingProgram, SiblingWorkFolder). It is started with an argument list (no shell between),
// and awaited while the program's events keep being processed.

#include <QDate>
#include <QString>
#include <QStringList>

namespace quarvo {

// The report layouts that hand documents to the sibling program; each has its own flags.
enum class SiblingLayout { Ddt, AccompanyingInvoice, Invoice, CustomerOrder, SupplierOrder, Quote };

// Arguments 8-10: DDT "0 0 1"; accompanying invoice, orders and quote "0 0 0"; the invoice by
// WithPreview x Batch: "1 1 1" in a batch, "0 0 0" with preview, "1 1 0" with neither.
QStringList SiblingFlags(SiblingLayout layout, bool withPreview = true, bool batch = false);

// The ten arguments of a document print: type, party (blanks as "~~"), date ddmmyyyy, stored
// number and shown number (blanks as "~~"), type + "_______", "N", then the three flags.
QStringList SiblingPrintArguments(const QString& tipo, const QString& cCliFor, const QDate& dDocumento,
                                  const QString& nDocumento, const QString& displayNumber,
                                  const QStringList& flags);

// The program's full path and the folder it runs in, from the settings.
QString SiblingProgramPath();
QString SiblingWorkingFolder();

// Runs the sibling program with the arguments and waits for its end. A missing program, a failed
// start, a crash or an exit code other than 0 are shown, and the result is false.
bool RunSiblingProgram(const QStringList& arguments);

} // namespace quarvo
