#pragma once

// What the print confirmation decides (TfrmYesNoSend): the party's document mail address, when
// the mail choice is offered, and the SendMode that the editors dispatch after their commit.

#include "app/records/FirmRecords.h"

#include <QString>

namespace quarvo {

class DataModule;

// How a confirmed document is mailed after the commit.
enum class SendMode { None = 0, Send = 1, Queue = 2 };
// The operator's choice in the dialog: "Invia", "Metti in coda", "Non inviare".
enum class MailChoice { Send, Queue, DontSend };

// The party's address for documents of this type (FCLIMAIL for CF "C", else FFORMAIL), when
// mail is enabled for the party and for this kind of document; empty otherwise ("SCONOSCIUTA"
// counts as empty). Throws db::DbError.
QString GetPartyDocMail(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& party);

// The mail choice is offered only for types printed through the sibling program ("M"), for a new
// document, with an address.
bool MailChoiceOffered(const records::TFTIPDOCRecord& type, bool mailAllowed, const QString& email);

// The SendMode of a confirmed print: the choice when it is offered for the address finally
// given (trimmed), else None.
SendMode SendModeOf(const records::TFTIPDOCRecord& type, bool mailAllowed, const QString& email,
                    MailChoice choice);

} // namespace quarvo
