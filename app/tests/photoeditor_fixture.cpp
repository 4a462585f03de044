// A stand-in for the outside photo editor. It writes every call, and its loading and unloading,
// as lines to the file named by QN_PHOTO_FIXTURE_LOG. Built in several variants: without
// VelloscopeSetProperty, with an Init that refuses, with a Launch that fails.
#include <cstdio>
#include <cstdlib>

#include "app/app/photoeditorapi.h"

namespace {

void Record(const char* format, const char* a = "", const char* b = "", unsigned long n = 0) {
    const char* log = std::getenv("QN_PHOTO_FIXTURE_LOG");
    if (!log)
        return;
    if (FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, format, a, b, n);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

__attribute__((constructor)) void Loaded() { Record("load"); }
__attribute__((destructor)) void Unloaded() { Record("unload"); }

} // namespace

extern "C" {

int VelloscopeInit(void) {
    Record("Init");
#ifdef QN_FIXTURE_INIT_REFUSES
    return 0;
#else
    return 1;
#endif
}

#ifndef QN_FIXTURE_NO_SET_PROPERTY
void VelloscopeSetProperty(const char* name, const char* value) {
    Record("SetProperty %s=%s", name, value);
}
#endif

int VelloscopeLaunch(unsigned long owner, const char* path, int mode) {
    Record(mode == 1 ? "Launch %s%s owner %lu" : "Launch %s%s bad mode %lu", path, "", owner);
#ifdef QN_FIXTURE_LAUNCH_FAILS
    return 1;
#else
    return 0;
#endif
}

void VelloscopeEnd(void) { Record("End"); }
}
