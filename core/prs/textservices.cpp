#include "core/prs/textservices.h"

#include <utility>

namespace {

const prs_TextServices* g_services = nullptr; // installed by the text engine; not owned

} // namespace

const prs_TextServices* prs_TextServices::Get() {
    return g_services;
}

const prs_TextServices* prs_TextServices::Install(const prs_TextServices* services) {
    return std::exchange(g_services, services);
}
