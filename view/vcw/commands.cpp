#include "view/vcw/commands.h"

#include <utility>

namespace {

vcw_CommandFactory* g_factory = nullptr; // installed by the view; not owned

} // namespace

vcw_CommandFactory* vcw_CommandFactory::Get() {
    return g_factory;
}

vcw_CommandFactory* vcw_CommandFactory::Install(vcw_CommandFactory* factory) {
    return std::exchange(g_factory, factory);
}
