/*
 * Writes a persistent object to a store and reads it back as one fixed sequence: object GUID, type
 * GUID, property count, property values, then the lists of children, parents and links. Values are
 * stored without their names, so reading matches them to the object's properties by position
 * alone. The visitors therefore depend on the group being visited before its properties and on an
 * unchanged property order. Older files with fewer or other properties are handled by leaving
 * certain names out of the matching, by converting numeric types and by reading past surplus
 * values.
 */
#include "document/flt/serializer.h"

#include "core/exc/exception.h"
#include "core/prs/persistentobject.h"
#include "core/prs/store.h"
#include "core/typ/guid.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Data1, Data2, Data3 and Data4 take 4 + 2 + 2 + 8 bytes.
constexpr std::size_t kGuidSize = 16;
// The stored count of the raster sites written before "universe", "copyrightRequired",
// "importedGraphic" and "calendarobjecttype" existed.
constexpr std::int16_t kShortFileCount = 27;

// Properties that take no stored value when the file's count differs from the object's. Forgetting
// a name here would shift each later value by one property.
bool IsSkippedInOldFiles(std::string_view name) {
    return name == pk_universe || name == pk_originalPaperCode || name == pk_currentPaperCode ||
           name == pk_copyrightRequired || name == pk_importedGraphic;
}

bool IsNumeric(xtp_QuantityType type) {
    switch (type) {
    case xtp_QuantityType::Float:
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Short:
    case xtp_QuantityType::Int:
    case xtp_QuantityType::Bool:
        return true;
    default:
        return false;
    }
}

// A double holds each 32-bit integer and each float exactly, so nothing is lost before the final
// conversion. Long and Int both go through GetLong.
double NumericValue(const xtp_Quantity& quantity) {
    switch (quantity.GetType()) {
    case xtp_QuantityType::Float: {
        float value = 0;
        quantity.GetFloat(value);
        // NaN would pass through std::clamp unchanged, and casting it to an integer is undefined,
        // so it becomes 0 here.
        return std::isnan(value) ? 0.0 : value;
    }
    case xtp_QuantityType::Short: {
        std::int16_t value = 0;
        quantity.GetShort(value);
        return value;
    }
    case xtp_QuantityType::Bool: {
        bool value = false;
        quantity.GetBool(value);
        return value ? 1.0 : 0.0;
    }
    default: {
        std::int32_t value = 0;
        quantity.GetLong(value);
        return value;
    }
    }
}

template <class T>
T Clamped(double value) {
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    // Cuts off the fraction and then limits the range, which keeps the cast defined. For a Short,
    // 70000.6 becomes 70000 and then 32767, and -2.7 becomes -2.
    return static_cast<T>(std::clamp(std::trunc(value), low, high));
}

bool WriteList(prs_PersistentStore& store, prs_PersistentObjectIterator list) {
    return store.WriteObjectList(list);
}

bool ReadList(prs_PersistentStore& store, prs_PersistentObjectIterator list, prs_Broker* broker) {
    return store.ReadObjectList(list, broker);
}

} // namespace

bool flt_WriteGUID(prs_PersistentStore& store, const typ_GUID& id) {
    const GUID& guid = id.GetGUID();
    std::array<std::uint8_t, kGuidSize> bytes{};
    // The bytes are picked by shifting, so the stored form is little-endian on each machine: a
    // Data1 of 0x12345678 is stored as 78 56 34 12. Data4 is a byte array and keeps its order.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(guid.Data3 >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, guid.Data4, 8);
    return store.WriteBinary(bytes.data(), bytes.size());
}

bool flt_ReadGUID(prs_PersistentStore& store, typ_GUID& out) {
    std::array<std::uint8_t, kGuidSize> bytes{};
    if (!store.ReadBinary(bytes.data(), bytes.size()))
        return false;
    // Must start at zero, because the loops only add bits with |=.
    GUID guid{};
    for (int i = 0; i < 4; ++i)
        guid.Data1 |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    for (int i = 0; i < 2; ++i) {
        guid.Data2 |= static_cast<std::uint16_t>(bytes[4 + i] << (8 * i));
        guid.Data3 |= static_cast<std::uint16_t>(bytes[6 + i] << (8 * i));
    }
    std::memcpy(guid.Data4, bytes.data() + 8, 8);
    out = guid;
    return true;
}

bool flt_ConvertQuantity(const xtp_Quantity& stored, const xtp_Quantity& wanted,
                         xtp_Quantity& out) {
    // An equal type keeps the stored unit as well. The numeric conversions below take the unit of
    // the wanted quantity instead, without scaling the value.
    if (stored.GetType() == wanted.GetType()) {
        out = stored;
        return true;
    }
    if (!IsNumeric(stored.GetType()) || !IsNumeric(wanted.GetType()))
        return false;
    const double value = NumericValue(stored);
    const std::uint8_t unit = wanted.GetUnit();
    switch (wanted.GetType()) {
    case xtp_QuantityType::Float:
        out = xtp_Quantity(static_cast<float>(value), unit);
        return true;
    case xtp_QuantityType::Long:
        out = xtp_Quantity(Clamped<std::int32_t>(value), unit);
        return true;
    case xtp_QuantityType::Int:
        out = xtp_Quantity::MakeInt(Clamped<std::int32_t>(value), unit);
        return true;
    case xtp_QuantityType::Short:
        out = xtp_Quantity(Clamped<std::int16_t>(value), unit);
        return true;
    // Only Bool is left here, since IsNumeric has turned the other types away. The value is not
    // truncated first, so 0.4 gives true.
    default:
        out = xtp_Quantity(value != 0.0, unit);
        return true;
    }
}

// --- writing ---

void flt_QN6WritePropertiesVisitor::VisitGroup(xtp_PropertyGroup& group) {
    // The count is stored as a signed short, so 32767 properties are the most that fit; a larger
    // count would read back as negative and be refused.
    const std::uint16_t count = group.GetIterator().GetCount();
    if (count > static_cast<std::uint16_t>(std::numeric_limits<std::int16_t>::max()) ||
        !m_store.WriteShort(static_cast<std::int16_t>(count)))
        throw exc_Exception(-11, "the count cannot be stored", "flt_QN6WritePropertiesVisitor");
}

void flt_QN6WritePropertiesVisitor::VisitProperty(xtp_Property& property) {
    if (!m_store.WriteQuantity(property.GetQuantity()))
        throw exc_Exception(-11,
                            ("the value of " + property.GetName() + " cannot be stored").c_str(),
                            "flt_QN6WritePropertiesVisitor");
}

// --- reading ---

void flt_QN6ReadPropertiesVisitor::VisitGroup(xtp_PropertyGroup& group) {
    std::int16_t count = 0;
    if (!m_store.ReadShort(count) || count < 0) {
        m_ok = false;
        return;
    }
    m_remaining = count;
    xtp_Property universe;
    // A group without this property skips the comparison of counts, so both flags keep the values
    // they had.
    if (!group.GetProperty(pk_universe, universe))
        return;
    m_countsEqual = count == group.GetIterator().GetCount();
    // A group that itself has exactly that many properties is no short file: the counts are equal
    // and each value is taken in turn.
    m_shortFile = count == kShortFileCount && !m_countsEqual;
}

bool flt_QN6ReadPropertiesVisitor::TakesStoredValue(const xtp_Property& property) const {
    if (m_countsEqual)
        return true;
    if (IsSkippedInOldFiles(property.GetName()))
        return false;
    return !(m_shortFile && property.GetName() == pk_calendarobjecttype);
}

void flt_QN6ReadPropertiesVisitor::VisitProperty(xtp_Property& property) {
    // A skipped property uses up no stored value and keeps the value it had; the next stored value
    // goes to the next property that takes one.
    if (!m_ok || m_remaining <= 0 || !TakesStoredValue(property))
        return;
    xtp_Quantity stored;
    --m_remaining;
    if (!m_store.ReadQuantity(stored)) {
        m_ok = false;
        return;
    }
    if (stored.GetType() == property.GetQuantity().GetType()) {
        property.SetQuantity(stored); // what flt_ConvertQuantity would answer, without a copy
        return;
    }
    xtp_Quantity converted;
    // A value that cannot be converted has already been read, so the position stays right; the
    // property merely keeps its old value.
    if (flt_ConvertQuantity(stored, property.GetQuantity(), converted))
        property.SetQuantity(converted);
}

bool flt_QN6ReadPropertiesVisitor::Finish() {
    // Surplus values must be read and dropped, because the children list follows directly. With 30
    // stored values and 28 taken, two are read here.
    for (; m_ok && m_remaining > 0; --m_remaining) {
        xtp_Quantity surplus;
        m_ok = m_store.ReadQuantity(surplus);
    }
    return m_ok;
}

// --- the serializer ---

bool flt_PersistentObjectSerializer::Write(prs_PersistentObject& object) {
    if (!m_store)
        return false;
    // The chain stops at the first part that fails, leaving the earlier parts written. A property
    // that cannot be stored throws instead of giving false.
    return flt_WriteGUID(*m_store, object.GetID()) && flt_WriteGUID(*m_store, object.GetTypeID()) &&
           WriteProperties(object) && WriteList(*m_store, object.GetChildren()) &&
           WriteList(*m_store, object.GetParents()) && WriteList(*m_store, object.GetLinks());
}

bool flt_PersistentObjectSerializer::Read(prs_PersistentObject& object) {
    if (!m_store)
        return false;
    typ_GUID id;
    typ_GUID type;
    // Both GUIDs are compared before anything in the object changes, so a stream of another object
    // leaves it untouched. A failure after that leaves it partly filled.
    if (!flt_ReadGUID(*m_store, id) || id != object.GetID())
        return false;
    if (!flt_ReadGUID(*m_store, type) || type != object.GetTypeID())
        return false;
    prs_Broker* broker = object.GetBroker();
    return ReadProperties(object) && ReadList(*m_store, object.GetChildren(), broker) &&
           ReadList(*m_store, object.GetParents(), broker) &&
           ReadList(*m_store, object.GetLinks(), broker);
}

bool flt_PersistentObjectSerializer::WriteProperties(prs_PersistentObject& object) {
    if (!m_store)
        return false;
    flt_QN6WritePropertiesVisitor visitor(*m_store);
    object.GetPropertyGroup().Accept(visitor);
    // The visitor reports its failures by throwing, so reaching this line means that the count and
    // the values were accepted by the store.
    return true;
}

bool flt_PersistentObjectSerializer::ReadProperties(prs_PersistentObject& object) {
    if (!m_store)
        return false;
    flt_QN6ReadPropertiesVisitor visitor(*m_store);
    object.GetPropertyGroup().Accept(visitor);
    // Finish has to run before the lists are read: it moves past the surplus and also reports an
    // error met during the visit.
    return visitor.Finish();
}
