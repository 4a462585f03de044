// The calendar document type, whose pages are generated from a template layout and a date range.
#pragma once

#include "document/tpl/templates.h"

// Made by the template factory for the calendar id. It builds a new project's tree as every type
// does; generating the calendar pages adds its own operations.
class tpl_Calendar : public tpl_Templates {
public:
    tpl_Calendar();
    ~tpl_Calendar() override = default;
};
