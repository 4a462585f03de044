#include "interchange/clp/commands.h"

#include <utility>

namespace {

clp_CommandFactory* g_factory = nullptr; // installed by the interchange subsystem; not owned

} // namespace

clp_CommandFactory* clp_CommandFactory::Get() {
    return g_factory;
}

clp_CommandFactory* clp_CommandFactory::Install(clp_CommandFactory* factory) {
    return std::exchange(g_factory, factory);
}
