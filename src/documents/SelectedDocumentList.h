#pragma once

// The source documents picked in a selection dialog (TselDocList of TselOneDoc): one item per
// order, quote or purchase proposal with at least one picked row, in the order they were added.
// The selection dialogs fill it; the generators of documents and orders walk it, take each
// document's picked rows from the staging table and clear it for the next pass. No database.

#include <QDateTime>
#include <QString>

#include <vector>

namespace quarvo {

// One picked source document (TselOneDoc).
struct SelectedDocument {
    QString tipo;          // TIPO
    QString cClifor;       // C_CLIFOR
    QDateTime dDocumento;  // D_DOCUMENTO
    QString nDocumento;    // N_DOCUMENTO
    QString spare;         // every filler passes an empty text
    QString vsRiferimento; // VS_RIFERIMENTO of the source head
    QString nsRiferimento; // NS_RIFERIMENTO of the source head
};

// Selected-documents list (TselDocList).
class SelectedDocumentList {
public:
    // Appends the document unless an equal one is listed already.
    void AddSelDoc(const QString& tipo, const QString& cClifor, const QDateTime& dDocumento,
                   const QString& nDocumento, const QString& spare, const QString& vsRiferimento,
                   const QString& nsRiferimento);
    // Whether an item equals all seven values: texts equal but for the case of A to Z (no
    // trimming, no other folding), the date on the same calendar day.
    bool ContainsSelDoc(const QString& tipo, const QString& cClifor, const QDateTime& dDocumento,
                        const QString& nDocumento, const QString& spare, const QString& vsRiferimento,
                        const QString& nsRiferimento) const;
    void ClearSelDocs() { items_.clear(); }

    int count() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    // Item i, 0..count() - 1.
    const SelectedDocument& at(int i) const { return items_.at(static_cast<size_t>(i)); }
    const std::vector<SelectedDocument>& items() const { return items_; }

private:
    std::vector<SelectedDocument> items_;
};

} // namespace quarvo
