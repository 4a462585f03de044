// The one fixed locale of the tests: English names, US date pictures, the week starting on
// Sunday, twelve-hour clock.
#pragma once

#include "platform/os/locale.h"

namespace testdata {

// name "test_en"; "M/d/yyyy" and "dddd, MMMM d, yyyy"; "AM" and "PM"; the decimal point ".".
const os_LocaleInfo& EnglishLocale();

// Makes os_GetLocaleInfo answer locale (kept alive by the caller) while it lives, then the
// process locale again.
class LocaleScope {
public:
    explicit LocaleScope(const os_LocaleInfo& locale = EnglishLocale()) {
        os_SetLocaleForTests(&locale);
    }
    ~LocaleScope() { os_SetLocaleForTests(nullptr); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

} // namespace testdata
