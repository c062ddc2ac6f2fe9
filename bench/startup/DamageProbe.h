#pragma once

#include "PaintProbe.h"

#include <memory>

// Watches an X display (Xvfb) from outside the program: every top-level
// window created on it gets a DAMAGE object, and the first damage reported on
// a mapped one is the program's first paint reaching the screen. Nothing is
// loaded into the program.
class DamageProbe : public PaintProbe {
public:
    DamageProbe();
    ~DamageProbe() override;
    StartSample measure(const std::vector<std::string>& command) override;
    std::string description() const override;

private:
    struct Display;
    std::unique_ptr<Display> m_display;
};
