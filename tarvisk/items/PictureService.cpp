#include "items/PictureService.h"

#include "items/PictureDecoder.h"
#include "items/PlatformProgramIcon.h"
#include "tarviskutil.h"

#include <QGuiApplication>
#include <QTimer>

namespace tvk {

namespace {

// Icon paths remembered with what they led to; far more than a screen shows.
constexpr int knownPaths = 8192;

DrawnSize screenSize()
{
    DrawnSize size;
    if (qGuiApp)
        size.devicePixelRatio = qGuiApp->devicePixelRatio();
    return size;
}

} // namespace

PictureService::PictureService(Sources sources, qint64 maxBytes)
    : m_sources(std::move(sources))
    , m_size(screenSize())
    , m_cache(maxBytes)
    , m_known(knownPaths)
{
    m_clock.start();
    m_decoder = std::make_unique<PictureDecoder>(
        [this] { QMetaObject::invokeMethod(this, &PictureService::takeDecoded, Qt::QueuedConnection); });
}

PictureService::~PictureService()
{
    // The decoding thread ends before anything it reports to goes.
    m_decoder.reset();
}

void PictureService::detach()
{
    m_attached = false;
    m_sources = {};
    m_cache.clear();
    m_known.clear();
    m_programs.clear();
    m_programPaths.clear();
}

void PictureService::forgetPictures()
{
    m_cache.clear();
    m_known.clear();
}

void PictureService::relativePathsMoved()
{
    ++m_generation;
    m_known.clear();
}

void PictureService::setDrawnSize(const DrawnSize& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_cache.clear();
}

int PictureService::pending() const
{
    return m_decoder->unfinished() + static_cast<int>(m_programs.size());
}

IconRequest PictureService::requestFor(const QString& iconPath, bool withKnown)
{
    IconRequest request;
    request.iconPath = iconPath;
    request.presetFolder = m_sources.presetFolder ? m_sources.presetFolder() : QString();
    if (m_sources.otherFolders)
        request.otherFolders = m_sources.otherFolders();
    request.generation = m_generation;
    request.unknownImage = m_sources.unknownImage ? m_sources.unknownImage() : QString();
    request.size = m_size;
    if (withKnown) {
        Known* known = nullptr;
        if (knownPicture(iconPath, &known)) {
            request.knownKey = known->key;
            request.knownFile = known->file;
            request.knownStamp = known->stamp;
        }
    }
    return request;
}

std::optional<QPixmap> PictureService::knownPicture(const QString& iconPath, Known** known)
{
    Known* found = m_known.object(iconPath);
    if (!found)
        return std::nullopt;
    if (known)
        *known = found;
    if (found->key.isEmpty())
        return QPixmap(); // nothing to show, and that is known
    return m_cache.find(found->key, found->stamp);
}

void PictureService::remember(const IconOutcome& outcome)
{
    m_known.insert(outcome.iconPath, new Known{outcome.key, outcome.file, outcome.stamp, m_clock.elapsed()});
}

QPixmap PictureService::unknownPicture()
{
    const QString unknown = m_sources.unknownImage ? m_sources.unknownImage() : QString();
    IconRequest request;
    request.iconPath = unknown;
    request.unknownImage = unknown;
    request.size = m_size;
    const FileStamp stamp = FileStamp::of(unknown);
    if (const std::optional<QPixmap> kept = m_cache.find(iconsource::imageKey(unknown), stamp))
        return *kept;
    IconOutcome outcome = iconsource::resolve(request);
    if (outcome.key.isEmpty())
        return {};
    return m_cache.insert(outcome.key, outcome.stamp, QPixmap::fromImage(std::move(outcome.image)));
}

QPixmap PictureService::programPicture(const IconOutcome& outcome, bool fresh)
{
    if (!fresh) {
        if (const std::optional<QPixmap> kept = m_cache.find(outcome.key, outcome.stamp))
            return *kept;
    }
    const QPixmap icon = outcome.shellProgram ? tarviskutil::extractExeIcon(outcome.file)
                                              : platformprogramicon::iconOf(outcome.file);
    const QPixmap shown = icon.isNull() ? unknownPicture()
                                        : QPixmap::fromImage(iconsource::fitted(icon.toImage(), m_size));
    if (const std::optional<QPixmap> kept = m_cache.find(outcome.key, outcome.stamp)) {
        // The same picture as before keeps its identity.
        if (kept->toImage() == shown.toImage())
            return *kept;
    }
    m_cache.replace(outcome.key, outcome.stamp, shown);
    return shown;
}

std::optional<QPixmap> PictureService::settle(IconOutcome outcome, bool now)
{
    if (!m_attached || outcome.size != m_size)
        return std::nullopt; // decoded for another screen: asked for again when drawn
    if (outcome.generation != m_generation && outcome.iconPath.startsWith(QLatin1Char('.'))) {
        // Looked up in folders that no longer apply: again, in those that do.
        queue(outcome.iconPath, true);
        return std::nullopt;
    }
    if (outcome.programIcon) {
        if (!now && !m_cache.find(outcome.key, outcome.stamp)) {
            // The desktop is asked on this thread, one program at a time.
            if (!m_programPaths.contains(outcome.iconPath)) {
                m_programPaths.insert(outcome.iconPath);
                m_programs.append(std::move(outcome));
                if (m_programs.size() == 1)
                    QTimer::singleShot(0, this, &PictureService::takePrograms);
            }
            return std::nullopt;
        }
        // Asked for now, a launcher's icon follows the icon theme as it is
        // now (the file says nothing of the theme); the shell's icon of a
        // program stays as long as the file does.
        const QPixmap picture = programPicture(outcome, now && !outcome.shellProgram);
        remember(outcome);
        return picture;
    }
    QPixmap picture;
    if (outcome.key.isEmpty()) {
        picture = QPixmap();
    } else if (outcome.unchanged) {
        const std::optional<QPixmap> kept = m_cache.find(outcome.key, outcome.stamp);
        if (!kept)
            return std::nullopt; // gone from the cache meanwhile
        picture = *kept;
    } else {
        picture = m_cache.insert(outcome.key, outcome.stamp, QPixmap::fromImage(std::move(outcome.image)));
    }
    remember(outcome);
    return picture;
}

QPixmap PictureService::picture(const QString& iconPath)
{
    if (!m_attached)
        return {};
    std::optional<QPixmap> picture = settle(iconsource::resolve(requestFor(iconPath, true)), true);
    if (!picture) // the known picture went from the cache while it was checked
        picture = settle(iconsource::resolve(requestFor(iconPath, false)), true);
    return picture.value_or(QPixmap());
}

QPixmap PictureService::pictureToDraw(const QString& iconPath)
{
    if (!m_attached)
        return {};
    Known* known = nullptr;
    if (const std::optional<QPixmap> kept = knownPicture(iconPath, &known)) {
        const qint64 now = m_clock.elapsed();
        if (now - known->checkedMs > recheckMs) {
            known->checkedMs = now;
            request(requestFor(iconPath, true), false);
        }
        return *kept;
    }
    queue(iconPath, true);
    return {};
}

bool PictureService::atHand(const QString& iconPath)
{
    return m_attached && knownPicture(iconPath).has_value();
}

QPixmap PictureService::pictureAtHand(const QString& iconPath)
{
    if (!m_attached)
        return {};
    return knownPicture(iconPath).value_or(QPixmap());
}

void PictureService::prepare(const QString& iconPath)
{
    if (m_attached && !knownPicture(iconPath))
        queue(iconPath, false);
}

void PictureService::queue(const QString& iconPath, bool shown)
{
    if (m_programPaths.contains(iconPath))
        return;
    request(requestFor(iconPath, false), shown);
}

void PictureService::request(const IconRequest& request, bool shown)
{
    m_decoder->request(request, shown ? PictureDecoder::Urgency::Shown : PictureDecoder::Urgency::Ahead);
    if (m_startPosted || m_decoder->started())
        return;
    // The decoding thread starts once the event that first asked for a
    // picture is done: the window's first frame, which draws no picture yet,
    // is not held up by starting it.
    m_startPosted = true;
    QTimer::singleShot(0, this, [this] { m_decoder->start(); });
}

void PictureService::takeDecoded()
{
    bool arrived = false;
    for (IconOutcome& outcome : m_decoder->takeResults()) {
        // A file checked again and found as it was changes nothing drawn.
        const bool fresh = !outcome.unchanged;
        arrived = (settle(std::move(outcome), false).has_value() && fresh) || arrived;
    }
    if (arrived)
        Q_EMIT picturesArrived();
}

void PictureService::takePrograms()
{
    if (m_programs.isEmpty())
        return;
    const IconOutcome outcome = m_programs.takeFirst();
    m_programPaths.remove(outcome.iconPath);
    if (!m_programs.isEmpty())
        QTimer::singleShot(0, this, &PictureService::takePrograms);
    if (settle(outcome, true))
        Q_EMIT picturesArrived();
}

} // namespace tvk
