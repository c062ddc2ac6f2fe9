#include "execution/TemporaryScript.h"

#include "execution/ProcessLauncher.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <stdexcept>

namespace tvk::temporaryscript {

namespace {

QByteArray encode(const QString& code)
{
    // A NUL would end the interpreter's reading of the line silently.
    if (code.contains(QChar(0)))
        throw std::runtime_error("the batch code holds a NUL character, which a script file cannot carry");
    return processlauncher::encodeScript(withScriptLineEnds(code));
}

} // namespace

QString withScriptLineEnds(const QString& code)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return code.split(lineBreak).join(processlauncher::scriptLineEnd());
}

QString create(const QString& code)
{
    // Nothing is created before the text is known to be representable.
    const QByteArray bytes = encode(code);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tarvisk-XXXXXXXX") + processlauncher::scriptExtension());
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error("cannot create a temporary file for the batch code in \""
                                 + QDir::tempPath().toStdString() + "\": " + file.errorString().toStdString());
    // QTemporaryFile creates the file exclusively; make sure nobody else may
    // read or change it, whatever the umask.
    const bool written = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.flush();
    const QString path = file.fileName();
    const QString error = file.errorString();
    file.close();
    if (!written) {
        QFile::remove(path);
        throw std::runtime_error("cannot write the batch code to \"" + path.toStdString() + "\": "
                                 + error.toStdString());
    }
    return path;
}

} // namespace tvk::temporaryscript
