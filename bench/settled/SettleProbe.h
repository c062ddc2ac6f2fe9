#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The pixels of a window as the X server holds them (32 bits a pixel).
struct WindowPicture {
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    std::vector<unsigned char> pixels;

    bool isNull() const { return pixels.empty(); }
    bool operator==(const WindowPicture& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    bool operator!=(const WindowPicture& other) const { return !(*this == other); }
};

// One start of the program, timed from just before it is spawned until its
// window shows, and keeps showing, its final picture.
struct SettledSample {
    double mapMs = -1;        // its window mapped
    double firstPaintMs = -1; // the first pixels drawn into it
    double settledMs = -1;    // the last pixels drawn before it stayed still
    double cpuMs = -1;        // processor time of all its threads at that moment
    int paints = 0;           // damage reports on the window up to then
    WindowPicture picture;    // the window's pixels once it stayed still
};

// Watches an X display (Xvfb) from outside the program, as the startup
// timer's damage probe does: every top-level window created gets an X DAMAGE
// object. Every damage on a mapped window is noted; once nothing has been
// drawn for the quiet time, the window's pixels are read. The program is
// settled at its last damage when those pixels are the expected ones (the
// first run's, taken after a longer wait); other pixels mean it is not done
// yet, so the probe waits on. Nothing is loaded into the program.
class SettleProbe {
public:
    SettleProbe();
    ~SettleProbe();

    // Starts `command`, waits until it has settled on `expected` (on any
    // picture when `expected` is null): nothing drawn for `quietMs`. Ends it. Throws when it ends by
    // itself, or when it has not settled on `expected` within a minute.
    SettledSample measure(const std::vector<std::string>& command,
                          const std::vector<std::pair<std::string, std::string>>& env,
                          const WindowPicture& expected, int quietMs);
    std::string description() const;

private:
    struct Display;
    std::unique_ptr<Display> m_display;
};
