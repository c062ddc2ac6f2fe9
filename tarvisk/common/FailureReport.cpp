#include "common/FailureReport.h"

#include <cstdio>
#include <mutex>

namespace tvk {

namespace {

std::mutex writerLock;
ErrorOutputWriter installedWriter;

void writeStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void writeErrorOutput(const QString& text)
{
    // Called without the lock held: the writer may wait for another lock
    // (Python's) that a thread reporting at the same time holds.
    ErrorOutputWriter writer;
    {
        const std::lock_guard<std::mutex> guard(writerLock);
        writer = installedWriter;
    }
    if (writer && writer(text))
        return;
    writeStandardError(text);
}

void setErrorOutput(ErrorOutputWriter writer)
{
    const std::lock_guard<std::mutex> guard(writerLock);
    installedWriter = std::move(writer);
}

void reportFailure(const char* action, const std::exception& error)
{
    QString text = QStringLiteral("tarvisk: %1 failed: %2").arg(QString::fromUtf8(action), QString::fromUtf8(error.what()));
    // A Python traceback already ends its last line.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    writeErrorOutput(text);
}

} // namespace tvk
