// A stand-in for the outside photo editor. It writes every call, and its loading and unloading,
// as lines to the file named by QN_PHOTO_FIXTURE_LOG. Built in several variants: a plain one, one
// that also inverts the colours of the picture it is given, one without VelloscopeSetProperty,
// one with an Init that refuses, one with a Launch that fails, one that leaves no picture in the
// file.
#include <cstdio>
#include <cstdlib>

#include "app/app/photoeditorapi.h"

#ifdef QN_FIXTURE_INVERTS
#include "platform/imaging/codec.h"

#include <exception>
#endif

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
#ifdef QN_FIXTURE_INVERTS
    // A file that is no picture (or none) is left as it is.
    try {
        imk_Bitmap picture = imk_DecodeFile(path);
        auto pixels = picture.Pixels();
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (i % 4 != 3) // the alpha channel stays
                pixels[i] = static_cast<unsigned char>(255 - pixels[i]);
        imk_EncodeFile(picture, path, {imk_Format::Png, 24});
    } catch (const std::exception&) {
    }
#endif
#ifdef QN_FIXTURE_SPOILS
    if (FILE* file = std::fopen(path, "wb")) {
        std::fputs("no picture", file);
        std::fclose(file);
    }
#endif
#ifdef QN_FIXTURE_LAUNCH_FAILS
    return 1;
#else
    return 0;
#endif
}

void VelloscopeEnd(void) { Record("End"); }
}
