#include "EntryFunction.h"
#include "StartupFailure.h"

#include <QString>

#include <exception>
#include <optional>

int main(int argc, char** argv)
{
    // Exactly one argument is the preset root; any other count means none.
    std::optional<QString> tarvisk_preset;
    if (argc == 2)
        tarvisk_preset = QString::fromLocal8Bit(argv[1]);
    try {
        return tvk::main(tarvisk_preset, argc, argv);
    } catch (const std::exception& error) {
        tvk::startupfailure::report(error, argc, argv);
        return 1;
    }
}
