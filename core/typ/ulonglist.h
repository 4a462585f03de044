// A list of unsigned 32-bit values: the value of the twelfth quantity kind.
#pragma once

#include <cstdint>
#include <list>

class typ_ULongList : public std::list<std::uint32_t> {
public:
    using std::list<std::uint32_t>::list;
    typ_ULongList() = default;
    typ_ULongList(const typ_ULongList&) = default;
    typ_ULongList& operator=(const typ_ULongList&) = default;
    typ_ULongList(typ_ULongList&&) noexcept = default;
    typ_ULongList& operator=(typ_ULongList&&) noexcept = default;
    virtual ~typ_ULongList() = default;
};
