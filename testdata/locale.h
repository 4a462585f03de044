// The fixed locales of the tests: English names, US date pictures, the week starting on Sunday and
// a twelve-hour clock; and German names and pictures, the week starting on Monday, metric.
#pragma once

#include "platform/os/locale.h"

namespace testdata {

// name "test_en"; "M/d/yyyy" and "dddd, MMMM d, yyyy"; "AM" and "PM"; the decimal point ".".
const os_LocaleInfo& EnglishLocale();
// name "test_de"; "dd.MM.yyyy" and "dddd, d. MMMM yyyy"; a twelve-hour clock without designators.
const os_LocaleInfo& GermanLocale();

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
