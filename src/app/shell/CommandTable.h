#pragma once

// The main window's commands by name. Each subsystem adds the commands of its forms at start
// (its registration function is called from main.cpp); the main window runs them by the names
// of its menu table and knows nothing else about them.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo {

namespace records {
struct TFTIPDOCRecord;
} // namespace records

class CommandTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // `known`: the names something runs (the menu's commands); any other name is refused.
    explicit CommandTable(const QStringList& known, QObject* parent = nullptr);

    // Adds or replaces the handler of `name`. False for a name nothing runs or an empty
    // handler; the name is then kept in refusedNames().
    bool add(const QString& name, Handler handler);
    bool contains(const QString& name) const { return handlers_.contains(name); }
    bool isKnown(const QString& name) const { return known_.contains(name); }
    // The handler of `name`, empty when none was added.
    Handler handler(const QString& name) const { return handlers_.value(name); }
    // Names refused by add(), in the order they came.
    const QStringList& refusedNames() const { return refused_; }

signals:
    void commandAdded(const QString& name);

private:
    QSet<QString> known_;
    QHash<QString, Handler> handlers_;
    QStringList refused_;
};

// A command that opens new documents of the type `typeCode` one after another (each saved one
// starts the next) until `openNew` says its editor was left. A type missing from the table is
// fatal: the program is asked to close.
CommandTable::Handler NewDocumentsCommand(const QString& typeCode,
                                          std::function<bool(const records::TFTIPDOCRecord&)> openNew,
                                          std::function<void()> requestClose);

} // namespace quarvo
