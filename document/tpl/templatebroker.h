// The template factory, which makes the three document types.
#pragma once

#include <string_view>
#include <vector>

#include "core/aim/factorybase.h"

// Registered with the add-in registry at start-up, which owns it until exit. It makes each type
// on its first request and keeps it: one type object serves every open project of that type.
class tpl_TemplateBroker : public aim_docTmplFactory {
public:
    tpl_TemplateBroker() = default;
    ~tpl_TemplateBroker() override = default;

    // The kept type for guidText; else a new tpl_Simple, tpl_Calendar or tpl_Booklet when the
    // text equals the plain text form of its id byte for byte; else none.
    aim_base* Create(std::string_view guidText) override;
    // The ids of the simple, calendar and booklet types, in that order.
    std::vector<typ_String> List() const override;
};
