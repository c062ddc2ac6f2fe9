/*
 * Leads the ways of calling up one palette window (a later start, the summon key, the tray) to
 * summon and toggle, which present or dismiss it. An event filter on the window can turn a close
 * into hiding, except while quit has set m_quitting. The window is held by a QPointer and tested
 * before use, since it may be destroyed before this object.
 */
#include "app/ResidentPalette.h"

#include "app/InstanceServer.h"
#include "app/PaletteTray.h"
#include "app/ScreenPlacement.h"
#include "app/SessionAutostart.h"
#include "app/SummonKey.h"
#include "app/TrayIcon.h"
#include "execution/Dispatcher.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLocalSocket>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace tvk {

ResidentPalette::ResidentPalette(tarvisk& window, Parts parts)
    : m_window(&window)
    , m_settings(parts.settings)
    , m_settingsPath(parts.settingsPath)
    , m_server(std::move(parts.server))
    , m_autostartArguments(parts.autostartArguments)
{
    if (m_server)
        connect(m_server.get(), &InstanceServer::showRequested, this, &ResidentPalette::answer);
    // The dispatcher may keep the listener longer than this object lives; the QPointer turns a
    // late call into nothing.
    window.dispatcher().addStartedListener([self = QPointer<ResidentPalette>(this)](const ItemRecord&) {
        if (self)
            self->itemStarted();
    });
    grabSummonKey();
    if (parts.tray) {
        PaletteTray::Actions actions;
        actions.show = [this] { summon(); };
        actions.toggle = [this] { toggle(); };
        actions.quit = [this] { quit(); };
        actions.setStartWithSession = [this](bool on) { return setStartWithSession(on); };
        actions.startsWithSession = [] { return sessionautostart::isEnabled(); };
        m_tray = std::make_unique<PaletteTray>(std::move(parts.tray), window, std::move(actions));
    }
    // Before the window's own close handling, which it may spare.
    window.ui->installEventFilter(this);
}

ResidentPalette::~ResidentPalette()
{
    if (m_window && m_window->ui)
        m_window->ui->removeEventFilter(this);
}

bool ResidentPalette::canComeBack() const
{
    // One way back is enough: without a server and with the key held elsewhere, a tray still
    // counts. With none of the three, itemStarted leaves the palette visible, as hiding it would
    // strand it.
    return m_server || m_grab == GlobalHotKey::Grab::Grabbed || m_tray;
}

void ResidentPalette::grabSummonKey()
{
    // No key is wanted, so m_grab keeps its initial NoKeyboard and nothing is reported.
    if (m_settings.summonKey.isEmpty())
        return;
    const std::optional<summonkey::KeyChord> chord = summonkey::parse(m_settings.summonKey);
    if (!chord) {
        report(QStringLiteral("The summon key \"%1\" (summonKey in tarvisk.ini) is no key").arg(m_settings.summonKey));
        return;
    }
    m_grab = m_hotKey.grab(*chord);
    switch (m_grab) {
    case GlobalHotKey::Grab::Grabbed:
        connect(&m_hotKey, &GlobalHotKey::pressed, this, &ResidentPalette::toggle);
        break;
    case GlobalHotKey::Grab::NoGlobalKeys:
        report(QStringLiteral("Wayland gives applications no global keys: bind a desktop shortcut to the "
                              "command tarvisk, which brings this palette to the front"));
        break;
    case GlobalHotKey::Grab::HeldElsewhere:
        report(QStringLiteral("The summon key %1 is held by another program; choose another as summonKey in "
                              "tarvisk.ini")
                   .arg(m_settings.summonKey));
        break;
    case GlobalHotKey::Grab::UnknownKey:
        report(QStringLiteral("The summon key %1 is not on this keyboard").arg(m_settings.summonKey));
        break;
    case GlobalHotKey::Grab::NoKeyboard:
        break;
    }
}

void ResidentPalette::report(const QString& text)
{
    // The error output comes first, so the text is not lost when the window is already gone.
    std::fprintf(stderr, "tarvisk: %s\n", text.toLocal8Bit().constData());
    if (!m_window)
        return;
    Notice notice;
    notice.text = text;
    notice.kind = NoticeKind::Info;
    notice.key = QStringLiteral("summon");
    m_window->notices().post(notice);
}

void ResidentPalette::summon()
{
    if (!m_window)
        return;
    // A palette that was called up is sent away again the same way.
    m_window->setEscapeHides(true);
    m_window->present();
}

void ResidentPalette::toggle()
{
    if (!m_window)
        return;
    if (m_window->isPresented()) {
        m_window->dismiss();
        return;
    }
    // Done before presenting, so that the window comes up in its final place. The tray's Show and
    // a later start call summon directly and leave the position alone.
    placeUnderPointer();
    summon();
}

void ResidentPalette::placeUnderPointer()
{
    QWidget* ui = m_window->ui;
    // Where screens of different sizes meet, a point may belong to none of them; the primary
    // screen stands in.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = ui->frameGeometry();
    // For a frame of 1000x840 around a window of 990x800 on a free area of 1920x800, the placed
    // frame is 1000x800. The difference of 0x40 is taken off the window, which becomes 990x760.
    const QRect placed = screenplacement::placed(frame, screen->availableGeometry());
    if (placed == frame)
        return;
    // The frame's margins stay as they are; only the window inside moves.
    if (placed.size() != frame.size())
        ui->resize(ui->size() - (frame.size() - placed.size()));
    // Unlike resize, move counts the frame, so the placed corner needs no margin added.
    ui->move(placed.topLeft());
}

void ResidentPalette::answer(QLocalSocket* requester)
{
    // The socket may be deleted while the window is being presented; the pointer is then null,
    // which answerShown accepts.
    const QPointer<QLocalSocket> socket(requester);
    summon();
    m_server->answerShown(socket);
}

void ResidentPalette::itemStarted()
{
    if (!m_settings.hideAfterRun || !canComeBack())
        return;
    // After the click or key that ran it has been handled.
    QTimer::singleShot(0, this, [this] {
        // The window may have been destroyed between the item's start and this turn of the event
        // loop.
        if (m_window)
            m_window->dismiss();
    });
}

void ResidentPalette::quit()
{
    // Without a window there is nothing to save or ask about.
    if (!m_window) {
        QCoreApplication::quit();
        return;
    }
    // Keeps eventFilter from turning this close into hiding; with closeToTray on, the close would
    // count as refused and the program would go on.
    m_quitting = true;
    // The window's own close handling saves the settings and asks about an
    // unsaved preset; a close it refuses keeps the program.
    if (m_window->ui->close())
        QCoreApplication::quit();
    // After a refused close, the window's close button must hide to the tray again.
    m_quitting = false;
}

bool ResidentPalette::eventFilter(QObject* watched, QEvent* event)
{
    // The call to hideToTray stands last because it dismisses the window as it answers; it must
    // run just for a close of this window outside quit. Ignoring the event makes close report a
    // refusal, and returning true keeps it from the window's own close handling.
    if (event->type() == QEvent::Close && m_window && watched == m_window->ui.data() && !m_quitting
        && hideToTray()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ResidentPalette::hideToTray()
{
    if (!m_tray || !m_settings.closeToTray)
        return false;
    m_window->dismiss();
    if (!m_settings.trayNoticeShown) {
        // The member covers the rest of this run, the note in the settings file later starts.
        m_settings.trayNoticeShown = true;
        SummonSettings::noteTrayNoticeShown(m_settingsPath);
        m_tray->icon().showMessage(QStringLiteral("tarvisk"),
                                   QStringLiteral("tarvisk keeps running in the tray; choose Quit in its menu to "
                                                  "end it (closeToTray in tarvisk.ini)"));
    }
    return true;
}

bool ResidentPalette::setStartWithSession(bool on)
{
    const bool done = on ? sessionautostart::enable(QCoreApplication::applicationFilePath(), m_autostartArguments)
                         : sessionautostart::disable();
    if (!done)
        report(QStringLiteral("Cannot change %1").arg(sessionautostart::location()));
    // Reads the state back instead of returning the wish: when removing the entry fails, this is
    // still true and the tray's mark stays on.
    return sessionautostart::isEnabled();
}

} // namespace tvk
