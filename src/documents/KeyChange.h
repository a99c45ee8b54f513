#pragma once

// Changing the key of one issued document or order: its party, number and date (type and
// documentata stay). Head, lines and, for issued documents, the e-invoice extension are
// rewritten in one go, and with them every row that names the document (DocumentReferences:
// stock movements, FIFO and schedule rows, e-invoice data, the lines of the later documents that
// took it over), or nothing is when one of them cannot follow the new key.

#include "documents/MaintainedDocument.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

class KeyChange {
public:
    KeyChange(DataModule& dm, HeadTable head, const MaintenanceKey& oldKey);

    const MaintenanceKey& oldKey() const { return old_; }
    HeadTable head() const { return head_; }

    // Whether a head of this type has that party, date and number (and documentata, for the
    // heads that carry it in their key).
    bool KeyExists(const QString& party, const QDate& date, const QString& number);
    // Whether a head of any type of `tipo`'s numbering series has `number` in the year of `date`.
    bool NumberExists(const QString& tipo, const QString& number, const QDate& date);
    // Rewrites `table`'s rows of key `from` to key `to`; error text, empty on success.
    [[nodiscard]] QString UpdateKey(const QString& table, const MaintenanceKey& from,
                                    const MaintenanceKey& to);

    enum class Focus { None, Party, Number, Date };
    struct Outcome {
        bool ok = false;
        QString message; // shown when not ok
        Focus focus = Focus::None;
        MaintenanceKey key; // the new key when ok
    };
    // Checks the new key (a date outside 1900-2099 is refused) and rewrites extension, lines,
    // head and what names the document. A failure undoes what this call wrote and leaves the
    // caller's transaction as it was.
    Outcome Confirm(const QString& party, const QDate& date, const QString& number);

private:
    DataModule& dm_;
    HeadTable head_;
    MaintenanceKey old_;
};

} // namespace quarvo
