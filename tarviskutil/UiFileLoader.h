#pragma once

#include "tarviskutil_export.h"

#include <QHash>
#include <QString>
#include <QUiLoader>

#include <functional>

namespace tvk {

// A UI loader that skips the Designer plugins (their loading can pull in
// QtQuick and costs start-up time) and creates registered custom classes by
// name. Loading failures throw std::runtime_error naming the file.
class TARVISKUTIL_EXPORT UiFileLoader : public QUiLoader {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    UiFileLoader();

    void registerClass(const QString& className, Factory factory);
    // Loads the file; throws when it is missing, unreadable or not a form.
    QWidget* loadFile(const QString& path, QWidget* parent);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

private:
    QHash<QString, Factory> m_factories;
};

} // namespace tvk
