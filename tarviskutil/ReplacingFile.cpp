#include "ReplacingFile.h"

#include "ReplacingFilePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace tvk {

namespace {

// The file that is written: the target of a link to a regular file, else the
// path itself (a link to anything else is replaced, never written through).
QString fileToReplace(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.isFile())
        return info.canonicalFilePath();
    return path;
}

// Long and particular enough that no other program's file is taken for one.
const QString temporaryPrefix = QStringLiteral(".tarvisk-save-");
const QString temporarySuffix = QStringLiteral(".tmp");

QString temporaryName()
{
    const quint64 number = QRandomGenerator::global()->generate64();
    return temporaryPrefix + QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0')) + temporarySuffix;
}

// No save takes this long: a temporary file this old is a killed save's.
constexpr qint64 leftoverAgeSeconds = 3600;

// A clash with another temporary file is rare; a few names are enough.
constexpr int nameAttempts = 16;

bool isTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(temporaryPrefix) + QStringLiteral("[0-9a-f]{16}")
                                            + QRegularExpression::escape(temporarySuffix)));
    return pattern.match(fileName).hasMatch();
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : m_target(fileToReplace(path))
{
}

ReplacingFile::~ReplacingFile()
{
    discardTemporary();
}

bool ReplacingFile::fail(const QString& reason)
{
    if (!m_failed)
        m_error = reason;
    m_failed = true;
    discardTemporary();
    return false;
}

void ReplacingFile::discardTemporary()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

bool ReplacingFile::open()
{
    if (m_target.contains(QChar()))
        return fail(replacingfile::reasonOf(EINVAL));
    const QFileInfo target(m_target);
    // As a plain write would be, a file that is not writable is refused.
    if (target.exists() && !target.isWritable())
        return fail(replacingfile::reasonOf(EACCES));
    const QDir folder = target.absoluteDir();
    m_folder = folder.absolutePath();
    if (replacingfile::createUnnamed(m_file, m_folder, m_target)) {
        removeLeftovers();
        return true;
    }
    QString error;
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString candidate = folder.filePath(temporaryName());
        if (replacingfile::createNew(m_file, candidate, m_target, &error)) {
            m_temporary = candidate;
            removeLeftovers();
            return true;
        }
        if (QFileInfo::exists(candidate))
            continue;
        break;
    }
    return fail(error);
}

void ReplacingFile::removeLeftovers() const
{
    // Measured against the new file's time, set by the same clock as theirs.
    const QDateTime before = replacingfile::modificationTime(m_file).addSecs(-leftoverAgeSeconds);
    // Regular files only: a link of that name may point anywhere.
    const QFileInfoList candidates =
        QDir(m_folder).entryInfoList({temporaryPrefix + QLatin1Char('*') + temporarySuffix},
                                     QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (candidate.filePath() == m_temporary || !isTemporaryName(candidate.fileName()) || !candidate.isFile()
            || candidate.lastModified() >= before)
            continue;
        QFile::remove(candidate.filePath());
    }
}

bool ReplacingFile::nameUnnamedFile(QString* error)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString candidate = QDir(m_folder).filePath(temporaryName());
        if (replacingfile::linkUnnamed(m_file, candidate, error)) {
            m_temporary = candidate;
            return true;
        }
        if (QFileInfo::exists(candidate))
            continue;
        break;
    }
    return false;
}

bool ReplacingFile::write(const QByteArray& bytes)
{
    if (m_failed || !m_file.isOpen())
        return fail(m_error);
    // A write that stops short (a full disk, a file size limit) is not an
    // error yet: the next one tells why.
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = m_file.write(data, left);
        if (written <= 0)
            return fail(m_file.errorString());
        data += written;
        left -= written;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (m_failed || !m_file.isOpen())
        return fail(m_error);
    QString error;
    if (!replacingfile::syncToDisk(m_file, &error))
        return fail(error);
    // An unnamed file is named only now, just before it replaces the target.
    if (m_temporary.isEmpty() && !nameUnnamedFile(&error))
        return fail(error);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (!replacingfile::replace(m_temporary, m_target, &error))
        return fail(error);
    m_temporary.clear();
    return true;
}

} // namespace tvk
