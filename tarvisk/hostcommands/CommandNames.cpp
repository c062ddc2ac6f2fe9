#include "hostcommands/CommandNames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

namespace tvk::commandnames {

namespace {

bool isNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

QString part(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        if (isNameCharacter(c)) {
            if (gap && !out.isEmpty())
                out += QLatin1Char('_');
            gap = false;
            out += c;
        } else {
            gap = true;
        }
    }
    return out;
}

// Clashes are looked for as 3ds Max sees names.
QString key(const QString& name)
{
    return name.toLower();
}

} // namespace

QString plainName(const ItemName& item)
{
    return QStringLiteral("tarvisk_") + part(item.preset) + QLatin1Char('_') + part(item.item);
}

QString hashedName(const ItemName& item, int digits)
{
    // A separator that neither name can hold keeps ("a", "bc") from ("ab", "c").
    const QByteArray exact = item.preset.toUtf8() + '\0' + item.item.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(exact, QCryptographicHash::Sha1).toHex();
    return plainName(item) + QLatin1Char('_') + QString::fromLatin1(hash.left(digits));
}

QStringList names(const QList<ItemName>& items, const QStringList& taken)
{
    QHash<QString, int> plainCount;
    for (const QString& name : taken)
        plainCount[key(name)] += 2;
    QStringList result;
    result.reserve(items.size());
    for (const ItemName& item : items) {
        result.append(plainName(item));
        plainCount[key(result.last())] += 1;
    }
    // Every name that is not alone gets its hash; a hashed name that still
    // meets another name (hardly ever) gets more digits, the same for all.
    QList<int> hashed;
    QSet<QString> unhashed;
    for (const QString& name : taken)
        unhashed.insert(key(name));
    for (int i = 0; i < items.size(); ++i) {
        if (plainCount.value(key(result[i])) > 1)
            hashed.append(i);
        else
            unhashed.insert(key(result[i]));
    }
    for (int digits = 6; !hashed.isEmpty() && digits <= 40; digits += 2) {
        QSet<QString> used = unhashed;
        bool clash = false;
        for (const int i : hashed) {
            result[i] = hashedName(items[i], digits);
            if (used.contains(key(result[i])))
                clash = true;
            used.insert(key(result[i]));
        }
        if (!clash)
            break;
    }
    return result;
}

} // namespace tvk::commandnames
