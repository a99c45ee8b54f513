/*
 * Keeps the picked documents in the order they were added, without duplicates. AddSelDoc asks
 * ContainsSelDoc before it appends, and that check walks the whole list until an item matches on
 * every value. The item added first stays as it was written: "bol" after an otherwise equal "BOL"
 * is dropped.
 */
#include "documents/SelectedDocumentList.h"

namespace quarvo {

namespace {

// Only a to z change, so an accented letter still differs from its capital.
char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Equal but for the case of the letters A to Z.
bool sameText(const QString& a, const QString& b) {
    // Equal lengths also keep the index valid for both texts in the loop.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiUpper(a.at(i).unicode()) != asciiUpper(b.at(i).unicode())) return false;
    return true;
}

} // namespace

bool SelectedDocumentList::ContainsSelDoc(const QString& tipo, const QString& cClifor,
                                          const QDateTime& dDocumento, const QString& nDocumento,
                                          const QString& spare, const QString& vsRiferimento,
                                          const QString& nsRiferimento) const {
    for (const SelectedDocument& d : items_) {
        // Times are ignored: 08:00 and 17:30 of one day match.
        if (sameText(d.tipo, tipo) && sameText(d.cClifor, cClifor) &&
            d.dDocumento.date() == dDocumento.date() && sameText(d.nDocumento, nDocumento) &&
            sameText(d.spare, spare) && sameText(d.vsRiferimento, vsRiferimento) &&
            sameText(d.nsRiferimento, nsRiferimento))
            return true;
    }
    return false;
}

void SelectedDocumentList::AddSelDoc(const QString& tipo, const QString& cClifor, const QDateTime& dDocumento,
                                     const QString& nDocumento, const QString& spare,
                                     const QString& vsRiferimento, const QString& nsRiferimento) {
    if (ContainsSelDoc(tipo, cClifor, dDocumento, nDocumento, spare, vsRiferimento, nsRiferimento)) return;
    items_.push_back({tipo, cClifor, dDocumento, nDocumento, spare, vsRiferimento, nsRiferimento});
}

} // namespace quarvo
