/*
 * Hands out the process's one script engine, which registers itself through install() while
 * scriptmodule::load() runs inside instance().
 */
#include "execution/ScriptEngine.h"

#include "execution/ScriptModule.h"

#include <stdexcept>
#include <string>

namespace tvk {

namespace {

ScriptEngine* installed = nullptr;
std::optional<std::string> loadFailure;

} // namespace

ScriptEngine::~ScriptEngine() = default;

ScriptEngine& ScriptEngine::instance()
{
    // Checked before the remembered failure, so an engine installed by other means is used without
    // loading, even after a failed attempt.
    if (installed)
        return *installed;
    if (loadFailure)
        throw std::runtime_error(*loadFailure);
    try {
        scriptmodule::load();
        if (!installed)
            throw std::runtime_error("the main module has no script engine");
    } catch (const std::exception& error) {
        loadFailure = std::string("cannot run script items: ") + error.what();
        throw std::runtime_error(*loadFailure);
    }
    return *installed;
}

void ScriptEngine::install(ScriptEngine& engine)
{
    installed = &engine;
}

} // namespace tvk
