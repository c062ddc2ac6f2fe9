#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tvk {

// A text as fuzzy matching reads it: case folded as Qt folds it, accents
// taken off (an accented letter counts as its base letter, a combining mark
// not at all), with a mark for each character that begins a word. Typed
// letters are folded the same way, so that "cafe" finds "Café" and "ÜBER"
// finds "über".
class TARVISK_EXPORT FoldedText {
public:
    // What a character is to the word around it.
    enum Start : char {
        Inner = 0,
        // A capital after a small letter, a digit after a letter: "openHome",
        // "tool2".
        Hump = 1,
        // The first letter or digit after anything else, or of the text.
        WordStart = 2,
    };

    FoldedText() = default;
    explicit FoldedText(QStringView text);

    const QString& text() const { return m_text; }
    // One Start per character of text().
    const QByteArray& starts() const { return m_starts; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Which characters the text holds, one bit for each letter and digit
    // and shared bits for the rest (maskOf): a text without all of the
    // typed letters' bits cannot hold the letters, and is passed over
    // without a look at its characters.
    quint64 mask() const { return m_mask; }

    // The folded text alone, without the word starts (for typed letters).
    static QString fold(QStringView text);
    static quint64 maskOf(QStringView folded);

private:
    QString m_text;
    QByteArray m_starts;
    quint64 m_mask = 0;
};

} // namespace tvk
