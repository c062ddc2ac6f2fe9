/*
 * Gives tests a controlled environment: variables changed for a scope and put back at its end, and
 * preset files made from sample records. A record gets a description and code derived from its
 * name, is serialized by the product's own code and is then written as plain bytes.
 */
#include "TestEnvironment.h"

#include "presets/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value)
    : m_name(name)
{
    // m_old stays empty for an unset variable, which tells the destructor to unset the name again
    // instead of restoring a value.
    if (qEnvironmentVariableIsSet(name))
        m_old = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        qputenv(m_name.constData(), *m_old);
    else
        qunsetenv(m_name.constData());
}

namespace testenv {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A test cannot go on without its file, so qFatal ends the whole program here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writePreset(const QString& path, const QList<tvk::ItemRecord>& records)
{
    writeFile(path, tvk::presetfile::serialize(records));
}

tvk::ItemRecord record(const QString& name, const QString& language, const QString& programType)
{
    tvk::ItemRecord r;
    r.name = name;
    r.icon_path = QString::fromLatin1("");
    r.description = QStringLiteral("about ") + name;
    r.language = language;
    r.program_type = programType;
    r.program_path = QString::fromLatin1("");
    r.program_code = QStringLiteral("print('%1')").arg(name);
    return r;
}

} // namespace testenv
