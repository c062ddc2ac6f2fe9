#include "ReplacingFile.h"

#include "ReplacingFilePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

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

QString temporaryName()
{
    return QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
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
    QString error;
    // A clash with another temporary file is rare; a few names are enough.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = folder.filePath(temporaryName());
        if (replacingfile::createNew(m_file, candidate, m_target, &error)) {
            m_temporary = candidate;
            return true;
        }
        if (QFileInfo::exists(candidate))
            continue;
        break;
    }
    return fail(error);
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
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (!replacingfile::replace(m_temporary, m_target, &error))
        return fail(error);
    m_temporary.clear();
    return true;
}

} // namespace tvk
