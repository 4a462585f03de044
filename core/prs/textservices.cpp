#include "core/prs/textservices.h"

namespace {

const pub_TextServices* g_services = nullptr; // installed by the text engine; not owned

} // namespace

const pub_TextServices* pub_TextServices::Get() {
    return g_services;
}

void pub_TextServices::Install(const pub_TextServices* services) {
    g_services = services;
}
