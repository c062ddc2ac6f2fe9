#pragma once

#include "ItemRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QStandardItem;

namespace tvk {
class tarvisk;
}

// Sets (or unsets, with nullopt) an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

namespace testenv {

// A window object on a fresh preset root, shown headless.
struct ShownWindow {
    QTemporaryDir root;
    std::unique_ptr<tvk::tarvisk> window;
    QString presetFolder() const;
};
std::unique_ptr<ShownWindow> showWindow();

// Writes bytes to a file, creating its folder.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A preset file of the given records in the product's own format.
void writePreset(const QString& path, const QList<tvk::ItemRecord>& records);
tvk::ItemRecord record(const QString& name, const QString& language = QStringLiteral("python"),
                       const QString& programType = QStringLiteral("code"));

// The names of the rows of the window's item model, in model order.
QStringList itemNames(const tvk::tarvisk& window);

} // namespace testenv
