#pragma once

// The generic articles and their specific articles (TFFGENERICI), "Tabella Specifici per
// Generico": the generics above, the specifics of the generic under the cursor below, and
// "&Nuovo", "&Modifica", "&Elimina" through the card. Each new specific is written in a
// transaction of its own, or in the one a caller holds: a caller's work is never rolled back
// from here.

#include "articles/GenericArticles.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace quarvo {

class DataGrid;

// All the generic articles, or the one the caller names.
enum class GenericListMode { All = 7, One = 26 };

class GenericArticleList : public QDialog {
    Q_OBJECT
public:
    GenericArticleList(GenericListMode mode, const QString& generic = QString(), QWidget* parent = nullptr);
    ~GenericArticleList() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Reads both lists again, on the generic and specific rows of the keys when given.
    void reload(const QString& generic = QString(), const std::optional<GenericSpecificKey>& specific = {});
    void loadSpecifics();
    bool moveToGeneric(const QString& generic);
    bool moveToSpecific(const GenericSpecificKey& key, bool byPriority);
    QString currentGeneric() const;
    QString currentGenericDescription() const;
    std::optional<GenericSpecificKey> currentSpecific() const;
    void newSpecifics();
    void modifySpecific();
    void deleteSpecific();

    GenericListMode mode_;
    QString generic_;

    DataGrid* genericsGrid;
    DataGrid* specificsGrid;
    QPushButton* selectButton;
    QPushButton* newButton;
    QPushButton* modifyButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;
};

// All the generic articles, modally (main menu "&Generici").
void BrowseGenerici(QWidget* parent = nullptr);
// The specific articles of one generic article, modally.
void ShowSpecificiGenerico(const QString& generic, QWidget* parent = nullptr);

} // namespace quarvo
