#include "text/pub/textcommands.h"

#include <utility>

namespace {

pub_TextCommandFactory* g_factory = nullptr; // installed by the text engine; not owned

} // namespace

pub_TextCommandFactory* pub_TextCommandFactory::Get() {
    return g_factory;
}

pub_TextCommandFactory* pub_TextCommandFactory::Install(pub_TextCommandFactory* factory) {
    return std::exchange(g_factory, factory);
}
