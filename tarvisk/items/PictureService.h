#pragma once

#include "items/IconCache.h"
#include "items/IconSource.h"
#include "tarvisk_export.h"

#include <QCache>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvk {

class PictureDecoder;

// The pictures of icon paths, as the item list draws them: looked up when
// first asked for, never when an item is built; kept at the drawn size in a
// bounded cache (IconCache) shared by every item that shows the same file.
// Views ask without waiting (`pictureToDraw`): a picture not at hand is
// decoded on another thread and `picturesArrived` tells them to draw again.
// Everyone else asks with `picture`, which answers at once.
class TARVISK_EXPORT PictureService : public QObject {
    Q_OBJECT
public:
    // Where icon paths lead; asked on this thread for every lookup.
    struct Sources {
        // The preset folder, which a leading "." of an icon path stands for.
        std::function<QString()> presetFolder;
        // Where the "unknown-document" image lies (it may be missing).
        std::function<QString()> unknownImage;
        // Further folders where a "." path is looked for when the preset
        // folder has no such file, in order (other layers of the preset
        // search path); none when not given.
        std::function<QStringList()> otherFolders = {};
    };
    // A drawn picture's file is checked again when drawn after this long.
    static constexpr qint64 recheckMs = 2000;

    explicit PictureService(Sources sources, qint64 maxBytes = IconCache::defaultMaxBytes);
    ~PictureService() override;

    // The picture of an icon path, its file checked now and decoded on this
    // thread when it is not at hand (or changed on disk).
    QPixmap picture(const QString& iconPath);
    // For drawing: the picture if it is at hand, else a null picture while it
    // is decoded away from this thread. A picture drawn again after a while
    // has its file checked again, away from this thread too.
    QPixmap pictureToDraw(const QString& iconPath);
    // Whether pictureToDraw would give the picture at once.
    bool atHand(const QString& iconPath);
    // The picture if it is at hand, else a null picture; asks for nothing.
    QPixmap pictureAtHand(const QString& iconPath);
    // Decodes ahead a picture about to be drawn, after those being drawn.
    void prepare(const QString& iconPath);

    // Pictures are kept at this size; a new size forgets the decoded ones.
    void setDrawnSize(const DrawnSize& size);
    DrawnSize drawnSize() const { return m_size; }

    // Drops every decoded picture; each is decoded again when asked for.
    void forgetPictures();

    // The folders that "." paths lead to have changed (a preset of another
    // folder is open): such paths are looked up again, and lookups under
    // way for the old folders are done over.
    void relativePathsMoved();

    // The window that gave the sources has gone: every picture is null now.
    void detach();

    const IconCache& cache() const { return m_cache; }
    // Decodings waiting or under way, off this thread or on it.
    int pending() const;

Q_SIGNALS:
    // Pictures asked for by pictureToDraw are in: draw again.
    void picturesArrived();

private:
    // What an icon path led to when it was last checked.
    struct Known {
        QString key;
        QString file;
        FileStamp stamp;
        qint64 checkedMs = 0;
    };

    IconRequest requestFor(const QString& iconPath, bool withKnown);
    std::optional<QPixmap> knownPicture(const QString& iconPath, Known** known = nullptr);
    // Takes the outcome of a lookup in: the picture, or nothing while a
    // program's icon waits for its turn on this thread (`now` false).
    std::optional<QPixmap> settle(IconOutcome outcome, bool now);
    // A program's icon; `fresh`: asked of the desktop even when at hand.
    QPixmap programPicture(const IconOutcome& outcome, bool fresh);
    QPixmap unknownPicture();
    void remember(const IconOutcome& outcome);
    void queue(const QString& iconPath, bool shown);
    // To the decoding thread; `shown`: drawn now, else ahead of time.
    void request(const IconRequest& request, bool shown);
    void takeDecoded();
    void takePrograms();

    Sources m_sources;
    bool m_attached = true;
    DrawnSize m_size;
    IconCache m_cache;
    QCache<QString, Known> m_known;
    QElapsedTimer m_clock;
    QList<IconOutcome> m_programs;
    QSet<QString> m_programPaths;
    // Counts relativePathsMoved: an outcome of an older count is stale.
    int m_generation = 0;
    std::unique_ptr<PictureDecoder> m_decoder;
    bool m_startPosted = false;
};

} // namespace tvk
