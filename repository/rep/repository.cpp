#include "repository/rep/repository.h"

#include <utility>

namespace {

rep_Repository* g_instance = nullptr; // installed by the repository; not owned

} // namespace

rep_Repository* rep_Repository::Instance() {
    return g_instance;
}

rep_Repository* rep_Repository::Install(rep_Repository* repository) {
    return std::exchange(g_instance, repository);
}
