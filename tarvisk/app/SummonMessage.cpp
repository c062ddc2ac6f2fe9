#include "app/SummonMessage.h"

#include <QStringDecoder>

namespace tvk::summonmessage {

namespace {

// "tarvisk-summon 1" names the protocol and its version; a stray client of
// another program sends nothing that starts with it.
const QByteArray header = QByteArrayLiteral("tarvisk-summon 1\nshow\n");
const char end = '\n';

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Other_Surrogate)
            return true;
    }
    return false;
}

} // namespace

QByteArray show(const QString& presetRoot)
{
    return header + presetRoot.toUtf8() + end;
}

std::optional<QString> presetRootOf(const QByteArray& message)
{
    if (message.size() > maxSize || !message.startsWith(header) || !isComplete(message))
        return std::nullopt;
    const QByteArray root = message.mid(header.size(), message.size() - header.size() - 1);
    if (root.isEmpty() || root.contains(end))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(root);
    if (utf8.hasError() || hasControlCharacter(text))
        return std::nullopt;
    return text;
}

bool mayGrow(const QByteArray& received)
{
    if (received.size() > maxSize)
        return false;
    // Before the header is complete, only its beginning may have come.
    const qsizetype shared = std::min(received.size(), header.size());
    if (received.left(shared) != header.left(shared))
        return false;
    // One line after the header, no more.
    return received.indexOf(end, header.size()) < 0 || isComplete(received);
}

bool isComplete(const QByteArray& received)
{
    return received.size() > header.size() && received.endsWith(end)
        && received.indexOf(end, header.size()) == received.size() - 1;
}

QByteArray shownAnswer()
{
    return QByteArrayLiteral("shown\n");
}

} // namespace tvk::summonmessage
