/*
 * Times a program from outside, by the events its windows cause on an X display. measure() spawns
 * it and loops: it sleeps until an event or the end of the quiet time, empties the event queue,
 * and moves the time of the last damage forward with each drawing. Once that time lies far enough
 * back, Display::grab() copies the window's pixels, which either end the run or start another
 * quiet time. The display connection is kept from run to run, so each run first drains what the
 * one before left in the queue.
 */
#include "SettleProbe.h"

#include "ChildProcess.h"
#include "DamageDisplay.h"
#include "PaintProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

namespace {

constexpr long long timeoutNs = 60LL * 1000000000LL;

// Processor time of every thread of `pid` so far (threads that have ended
// are not counted), from the scheduler's own nanosecond counts.
double threadsCpuMs(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (!tasks)
        return -1;
    unsigned long long total = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string file = folder + "/" + entry->d_name + "/schedstat";
        // A thread may end between the listing and this open; its file is then gone and it adds
        // nothing.
        if (FILE* stat = std::fopen(file.c_str(), "r")) {
            unsigned long long onCpu = 0;
            // The first number in schedstat is the time spent on the processor, in nanoseconds;
            // the rest is not read.
            if (std::fscanf(stat, "%llu", &onCpu) == 1)
                total += onCpu;
            std::fclose(stat);
        }
    }
    closedir(tasks);
    return static_cast<double>(total) / 1e6;
}

} // namespace

// grab() returns a null picture when the window's attributes or image cannot be had, or when a
// pixel is not 32 bits.
struct SettleProbe::Display : DamageDisplay {
    WindowPicture grab(Window window)
    {
        WindowPicture picture;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x(), window, &attributes))
            return picture;
        XImage* image = XGetImage(x(), window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        if (image->bits_per_pixel == 32) {
            picture.width = image->width;
            picture.height = image->height;
            // Rows are stored without the server's own row padding, so two pictures compare by
            // their pixels alone.
            picture.bytesPerLine = image->width * 4;
            // Only the pixels' colour: the padding byte is whatever the
            // server had there.
            for (int y = 0; y < image->height; ++y) {
                const auto* line = reinterpret_cast<const unsigned char*>(image->data + y * image->bytes_per_line);
                const size_t begin = picture.pixels.size();
                picture.pixels.insert(picture.pixels.end(), line, line + picture.bytesPerLine);
                // For a row two pixels wide, this clears bytes 3 and 7 of its eight.
                for (size_t i = begin + 3; i < picture.pixels.size(); i += 4)
                    picture.pixels[i] = 0;
            }
        }
        XDestroyImage(image);
        return picture;
    }
};

SettleProbe::SettleProbe()
    : m_display(std::make_unique<Display>())
{
}

// Defined here because unique_ptr needs the complete Display to delete it.
SettleProbe::~SettleProbe() = default;

std::string SettleProbe::description() const
{
    return "X DAMAGE on the program's top-level windows: settled at the last damage before the window "
           "stayed still and showed the expected pixels";
}

SettledSample SettleProbe::measure(const std::vector<std::string>& command,
                                   const std::vector<std::pair<std::string, std::string>>& env,
                                   const WindowPicture& expected, int quietMs)
{
    ::Display* x = m_display->x();
    m_display->drain();
    SettledSample sample;
    std::set<Window> mapped;
    Window shown = 0;
    long long lastDamage = -1;
    const long long quietNs = static_cast<long long>(quietMs) * 1000000LL;
    // Taken before the spawn, so the cost of creating the process counts.
    const long long start = monotonicNow();
    ChildProcess child(command, env);
    const long long deadline = start + timeoutNs;
    for (;;) {
        if (child.ended())
            throw std::runtime_error("the program ended by itself");
        const long long now = monotonicNow();
        if (now > deadline) {
            throw std::runtime_error(lastDamage < 0 ? "no paint within a minute"
                                                    : "the window did not settle on the expected pixels "
                                                      "within a minute");
        }
        m_display->waitForEvent(lastDamage < 0 ? deadline : std::min(deadline, lastDamage + quietNs));
        // The round trip brings in every event the server has sent so far; without it, a drawing
        // still on its way could pass for stillness.
        XSync(x, False);
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            const long long at = monotonicNow();
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                // Attached at creation, before the window is mapped, so that its first paint is
                // not missed. This report level speaks up only when the damage goes from empty to
                // non-empty.
                XDamageCreate(x, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(x);
            } else if (event.type == MapNotify) {
                mapped.insert(event.xmap.window);
                if (sample.mapMs < 0)
                    sample.mapMs = millisecondsSince(start, at);
            } else if (event.type == m_display->damageNotify()) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                // Emptied, so that the next drawing is reported again.
                XDamageSubtract(x, damage.damage, None, None);
                if (!mapped.count(damage.drawable))
                    continue;
                // The first mapped window drawn into is the one whose pixels are read later,
                // though damage on any mapped window restarts the quiet time.
                if (!shown)
                    shown = damage.drawable;
                lastDamage = at;
                ++sample.paints;
                // Overwritten at every damage, so the values left at the end belong to the last
                // one.
                sample.cpuMs = threadsCpuMs(child.pid());
                sample.settledMs = millisecondsSince(start, at);
                if (sample.firstPaintMs < 0)
                    sample.firstPaintMs = sample.settledMs;
            }
        }
        if (lastDamage < 0 || monotonicNow() < lastDamage + quietNs)
            continue;
        // Still for the quiet time: what does it show?
        const long long grabbed = monotonicNow();
        WindowPicture picture = m_display->grab(shown);
        // Anything that arrived during the grab makes the picture doubtful: it is dropped and the
        // events are handled first.
        XSync(x, False);
        if (XPending(x))
            continue; // drawn meanwhile
        // A mismatch postpones the next look but leaves settledMs alone. With a quiet time of 1500
        // ms and the last damage at 800 ms, the first look comes at about 2300 and the next at
        // about 3800; if that one matches, the result is still 800.
        if (expected.isNull() || picture == expected) {
            sample.picture = std::move(picture);
            break;
        }
        // Not what it comes to: look again after another quiet time, unless
        // something is drawn before.
        lastDamage = std::max(lastDamage, grabbed);
    }
    child.terminate();
    return sample;
}
