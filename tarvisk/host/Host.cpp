#include "host/Host.h"

#include "host/StandaloneHost.h"

namespace tvk {

namespace {

// Never destroyed: a host's commands may be asked for until the process ends.
std::unique_ptr<Host>& installed()
{
    static auto* host = new std::unique_ptr<Host>;
    return *host;
}

} // namespace

Host::~Host() = default;

Host& Host::current()
{
    static StandaloneHost standalone;
    return installed() ? *installed() : standalone;
}

void Host::install(std::unique_ptr<Host> host)
{
    installed() = std::move(host);
}

} // namespace tvk
