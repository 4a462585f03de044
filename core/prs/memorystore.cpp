/*
 * Turns typed values into bytes at the end of one growable block and reads them back from a
 * separate position, so writing and reading can alternate. Typed writes end in WriteRaw and typed
 * reads in ReadRaw; WriteAll and ReadAll turn the byte counts of these into success or failure.
 * Larger values are built from smaller ones, and a reader must call the Read methods in the order
 * of the writes: only units, quantities and variants carry a tag to check. A composite that fails
 * halfway keeps what it has written or consumed, since neither m_length nor m_readPosition is
 * rolled back.
 */
#include "core/prs/memorystore.h"

#include "core/typ/byteorder.h"
#include "core/dia/logger.h"
#include "core/prs/broker.h"
#include "core/prs/persistentobject.h"
#include "core/typ/variant.h"
#include "core/xtp/quantity.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr std::size_t kBlockSize = 2048;
// WriteRaw asks for this much room beyond its data, LoadBuffer does not. In a new store, writing
// 2048 bytes takes two blocks, while loading 2048 bytes takes exactly one.
constexpr std::size_t kSpareBytes = 4;
constexpr std::int16_t kUnitTag = 5;
constexpr std::size_t kColorSize = 4;
// The smallest stored handle: two string lengths.
constexpr std::size_t kMinHandleSize = 8;
constexpr std::int32_t kWriteErrorLevel = 2;
constexpr std::int32_t kReadErrorLevel = 3;
constexpr std::string_view kWriteError = "**ERROR** Attempt to write unidentified quantity";
constexpr std::string_view kReadError = "**ERROR** Attempt to read unidentified quantity";

// Gate for WriteQuantity. It lists the kinds that ReadQuantityValue can rebuild, so the two
// switches must change together.
bool IsStorableKind(xtp_QuantityType kind) {
    switch (kind) {
    case xtp_QuantityType::Unknown:
    case xtp_QuantityType::Float:
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Short:
    case xtp_QuantityType::Int:
    case xtp_QuantityType::Bool:
    case xtp_QuantityType::String:
    case xtp_QuantityType::ColorList:
    case xtp_QuantityType::RGBA:
    case xtp_QuantityType::ULongList:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- raw block ---

bool prs_MemoryStore::Reserve(std::size_t size) {
    // m_length never exceeds the capacity, so the subtraction below cannot wrap.
    const std::size_t capacity = m_block.size();
    if (size <= capacity - m_length)
        return true;
    // Whole blocks cover the full multiples of 2048, and the remainder may fit in the room already
    // free. For 3000 bytes with 1000 free, one block is enough because the remainder of 952 fits;
    // with 500 free it does not, and a second block is added.
    std::size_t blocks = size / kBlockSize;
    if (size % kBlockSize > capacity - m_length)
        ++blocks;
    // Written as a division so that capacity + blocks * kBlockSize cannot overflow below.
    if (blocks > (std::numeric_limits<std::size_t>::max() - capacity) / kBlockSize)
        return false;
    try {
        // resize keeps the bytes already written but may move the block, which invalidates
        // pointers from GetData. If it throws, the block is unchanged and the store remains
        // usable.
        m_block.resize(capacity + blocks * kBlockSize);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

std::size_t prs_MemoryStore::WriteRaw(const void* bytes, std::size_t size) {
    // An empty write counts as a call and answers 0, which WriteAll compares with the size 0 and
    // takes as success. That is how an empty string or binary passes, even with a null pointer.
    if (size == 0) {
        ++m_writeCount;
        return 0;
    }
    // Keeps the sum m_length + size + kSpareBytes on the next step from wrapping.
    if (!bytes || size > std::numeric_limits<std::size_t>::max() - m_length - kSpareBytes)
        return 0;
    if (m_block.size() < m_length + size + kSpareBytes && !Reserve(size + kSpareBytes))
        return 0;
    // The destination is computed only now because Reserve may have moved the block.
    std::memcpy(m_block.data() + m_length, bytes, size);
    m_length += size;
    // Refused writes return before this point, so the counter holds successful calls, empty ones
    // included.
    ++m_writeCount;
    return size;
}

std::size_t prs_MemoryStore::ReadRaw(void* buffer, std::size_t size) {
    // A request for more than remains consumes nothing. Size 0 also answers 0, which ReadAll takes
    // as success, so a zero-length read works at the end of the data and with a null buffer.
    if (size == 0 || !buffer || size > Remaining())
        return 0;
    std::memcpy(buffer, m_block.data() + m_readPosition, size);
    m_readPosition += size;
    return size;
}

bool prs_MemoryStore::LoadBuffer(const void* bytes, std::size_t size) {
    // Dropped first so that Reserve sees the whole capacity as free and can reuse the block. It
    // also means that a failed load leaves the store empty, without its former bytes.
    m_length = 0;
    if (size > 0 && !bytes)
        return false;
    if (!Reserve(size))
        return false;
    // memcpy must not get a null pointer even for zero bytes, and with size 0 either pointer may
    // be null.
    if (size > 0)
        std::memcpy(m_block.data(), bytes, size);
    m_length = size;
    return true;
}

std::vector<std::uint8_t> prs_MemoryStore::GetBuffer() const {
    // m_block extends to its capacity, so the copy stops at m_length to leave out the unused tail.
    return std::vector<std::uint8_t>(m_block.begin(), m_block.begin() + m_length);
}

bool prs_MemoryStore::WriteAll(const void* bytes, std::size_t size) {
    return WriteRaw(bytes, size) == size;
}

bool prs_MemoryStore::ReadAll(void* buffer, std::size_t size) {
    return ReadRaw(buffer, size) == size;
}

bool prs_MemoryStore::ReadCount(std::int32_t& count, std::size_t itemSize) {
    // ReadLong has to consume the count before Remaining is asked. The division avoids an
    // overflowing product: with 10 bytes left and items of 4, 10 / 4 gives 2, so a count of 3 is
    // refused. itemSize must not be 0, and count may have changed even when the answer is false.
    return ReadLong(count) && count >= 0 &&
           static_cast<std::size_t>(count) <= Remaining() / itemSize;
}

// --- scalars ---

bool prs_MemoryStore::WriteFloat(float value) {
    // bit_cast carries the exact bit pattern, so negative zero and NaN payloads are kept.
    const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint32_t>(value));
    return WriteAll(bytes.data(), bytes.size());
}

bool prs_MemoryStore::WriteDouble(double value) {
    const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint64_t>(value));
    return WriteAll(bytes.data(), bytes.size());
}

bool prs_MemoryStore::WriteLong(std::int32_t value) {
    // The cast keeps the two's complement bits: -2 is stored as FE FF FF FF, and ReadLong casts it
    // back.
    const auto bytes = typ_ToLittleEndian(static_cast<std::uint32_t>(value));
    return WriteAll(bytes.data(), bytes.size());
}

bool prs_MemoryStore::WriteShort(std::int16_t value) {
    const auto bytes = typ_ToLittleEndian(static_cast<std::uint16_t>(value));
    return WriteAll(bytes.data(), bytes.size());
}

// No size is stored, so the reader must know from elsewhere how many bytes to ask ReadBinary for.
bool prs_MemoryStore::WriteBinary(const void* bytes, std::size_t size) {
    return WriteAll(bytes, size);
}

bool prs_MemoryStore::WriteBool(bool value) {
    const std::uint8_t byte = value ? 1 : 0;
    return WriteAll(&byte, 1);
}

bool prs_MemoryStore::ReadFloat(float& out) {
    std::array<std::uint8_t, 4> bytes;
    if (!ReadAll(bytes.data(), bytes.size()))
        return false;
    out = std::bit_cast<float>(typ_FromLittleEndian<std::uint32_t>(bytes));
    return true;
}

bool prs_MemoryStore::ReadDouble(double& out) {
    std::array<std::uint8_t, 8> bytes;
    if (!ReadAll(bytes.data(), bytes.size()))
        return false;
    out = std::bit_cast<double>(typ_FromLittleEndian<std::uint64_t>(bytes));
    return true;
}

bool prs_MemoryStore::ReadLong(std::int32_t& out) {
    std::array<std::uint8_t, 4> bytes;
    if (!ReadAll(bytes.data(), bytes.size()))
        return false;
    out = static_cast<std::int32_t>(typ_FromLittleEndian<std::uint32_t>(bytes));
    return true;
}

bool prs_MemoryStore::ReadShort(std::int16_t& out) {
    std::array<std::uint8_t, 2> bytes;
    if (!ReadAll(bytes.data(), bytes.size()))
        return false;
    out = static_cast<std::int16_t>(typ_FromLittleEndian<std::uint16_t>(bytes));
    return true;
}

bool prs_MemoryStore::ReadBinary(void* buffer, std::size_t size) {
    return ReadAll(buffer, size);
}

bool prs_MemoryStore::ReadBool(bool& out) {
    std::uint8_t byte;
    if (!ReadAll(&byte, 1))
        return false;
    out = byte != 0;
    return true;
}

// --- strings, units, colours, lists ---

bool prs_MemoryStore::WriteString(const typ_String& value) {
    // The length travels as a signed long and ReadCount refuses negative ones, so a larger size is
    // turned away before anything is written.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    return WriteLong(static_cast<std::int32_t>(value.size())) &&
           WriteAll(value.data(), value.size());
}

bool prs_MemoryStore::ReadString(typ_String& out) {
    std::int32_t length;
    if (!ReadCount(length, 1))
        return false;
    typ_String text(static_cast<std::size_t>(length), '\0');
    if (!ReadAll(text.data(), text.size()))
        return false;
    // All stored characters are consumed by now, whatever is cut off here. A text of the three
    // bytes 'a', 0, 'b' is stored with length 3 and reads back as "a", and the next read starts
    // after the 'b'.
    text.resize(std::strlen(text.c_str()));
    out = std::move(text);
    return true;
}

bool prs_MemoryStore::WriteUnit(std::uint8_t unit) {
    return WriteShort(kUnitTag) && WriteLong(unit);
}

bool prs_MemoryStore::ReadUnit(std::uint8_t& out) {
    std::int16_t tag;
    std::int32_t unit;
    // A wrong tag fails with its two bytes already consumed.
    if (!ReadShort(tag) || tag != kUnitTag || !ReadLong(unit))
        return false;
    // WriteUnit widens an 8-bit value, so this narrowing loses nothing that it stored.
    out = static_cast<std::uint8_t>(unit);
    return true;
}

bool prs_MemoryStore::WriteColor(std::uint32_t color) {
    // 0x44332211 is stored as 11 22 33 44, without a tag.
    const auto bytes = typ_ToLittleEndian(color);
    return WriteAll(bytes.data(), bytes.size());
}

bool prs_MemoryStore::ReadColor(std::uint32_t& out) {
    std::array<std::uint8_t, kColorSize> bytes;
    if (!ReadAll(bytes.data(), bytes.size()))
        return false;
    out = typ_FromLittleEndian<std::uint32_t>(bytes);
    return true;
}

bool prs_MemoryStore::WriteColorTable(const std::vector<std::uint32_t>& colors) {
    if (colors.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    if (!WriteLong(static_cast<std::int32_t>(colors.size())))
        return false;
    return std::ranges::all_of(colors, [&](auto color) { return WriteColor(color); });
}

bool prs_MemoryStore::ReadColorTable(std::vector<std::uint32_t>& out) {
    std::int32_t count;
    if (!ReadCount(count, kColorSize))
        return false;
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(count));
    for (auto& color : colors) {
        if (!ReadColor(color))
            return false;
    }
    out = std::move(colors);
    return true;
}

bool prs_MemoryStore::WriteULongList(const typ_ULongList& values) {
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    if (!WriteLong(static_cast<std::int32_t>(values.size())))
        return false;
    // Values above 2147483647 pass through the signed long as negative numbers and ReadULongList
    // casts them back: 4294967295 goes out as -1 and returns as 4294967295.
    return std::ranges::all_of(
        values, [&](auto value) { return WriteLong(static_cast<std::int32_t>(value)); });
}

bool prs_MemoryStore::ReadULongList(typ_ULongList& out) {
    std::int32_t count;
    if (!ReadCount(count, 4))
        return false;
    typ_ULongList values;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t value;
        if (!ReadLong(value))
            return false;
        values.push_back(static_cast<std::uint32_t>(value));
    }
    out = std::move(values);
    return true;
}

// --- quantities and variants ---

bool prs_MemoryStore::WriteQuantity(const xtp_Quantity& value) {
    // Checked before the first byte goes out, so a refused quantity leaves no stray tag or kind
    // for a reader to trip over.
    if (!IsStorableKind(value.GetType())) {
        dia_DiagnosticLogger::Instance().Log(kWriteError, kWriteErrorLevel);
        return false;
    }
    return WriteShort(value.GetValueTag()) &&
           WriteLong(static_cast<std::int32_t>(value.GetType())) && WriteQuantityValue(value) &&
           WriteUnit(value.GetUnit());
}

bool prs_MemoryStore::WriteQuantityValue(const xtp_Quantity& value) {
    // Relies on the check in WriteQuantity: a kind that IsStorableKind refuses would reach the
    // default branch and go out as raw bytes.
    switch (value.GetType()) {
    case xtp_QuantityType::Float: {
        float number;
        value.GetFloat(number);
        return WriteFloat(number);
    }
    // Both kinds store the same four bytes; the kind written before them tells ReadQuantityValue
    // which one to rebuild.
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t number;
        value.GetLong(number);
        return WriteLong(number);
    }
    case xtp_QuantityType::Short: {
        std::int16_t number;
        value.GetShort(number);
        return WriteShort(number);
    }
    case xtp_QuantityType::String: {
        typ_String text;
        value.GetString(text);
        return WriteString(text);
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> colors;
        value.GetColorList(colors);
        return WriteColorTable(colors);
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t color = 0;
        value.GetRGBA(color);
        return WriteColor(color);
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList values;
        value.GetULongList(values);
        return WriteULongList(values);
    }
    default: {
        // The bool's byte as it is held, and the empty block of the unknown kind.
        std::uint16_t size = 0;
        const void* data = value.GetData(size);
        return WriteBinary(data, size);
    }
    }
}

bool prs_MemoryStore::ReadQuantity(xtp_Quantity& out) {
    std::int16_t tag;
    std::int32_t kind;
    if (!ReadShort(tag) || tag != xtp_Quantity().GetValueTag() || !ReadLong(kind))
        return false;
    // The unit is stored after the value, but a quantity is built from both at once. make holds
    // the value until ReadUnit has delivered the unit, and out is assigned only when both are
    // there.
    QuantityMaker make;
    std::uint8_t unit;
    if (!ReadQuantityValue(kind, make) || !ReadUnit(unit))
        return false;
    out = make(unit);
    return true;
}

bool prs_MemoryStore::ReadQuantityValue(std::int32_t kind, QuantityMaker& make) {
    switch (static_cast<xtp_QuantityType>(kind)) {
    // This kind has no value bytes, so the unit comes next in the block.
    case xtp_QuantityType::Unknown:
        make = [](std::uint8_t unit) { return xtp_Quantity::MakeUnknown(unit); };
        return true;
    case xtp_QuantityType::Float: {
        float value;
        if (!ReadFloat(value))
            return false;
        // The makers capture by value because these locals are gone by the time ReadQuantity calls
        // make.
        make = [value](std::uint8_t unit) { return xtp_Quantity(value, unit); };
        return true;
    }
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t value;
        if (!ReadLong(value))
            return false;
        const bool isInt = kind == static_cast<std::int32_t>(xtp_QuantityType::Int);
        make = [value, isInt](std::uint8_t unit) {
            return isInt ? xtp_Quantity::MakeInt(value, unit) : xtp_Quantity(value, unit);
        };
        return true;
    }
    case xtp_QuantityType::Short: {
        std::int16_t value;
        if (!ReadShort(value))
            return false;
        make = [value](std::uint8_t unit) { return xtp_Quantity(value, unit); };
        return true;
    }
    case xtp_QuantityType::Bool: {
        std::uint8_t byte;
        // Read as a raw byte because ReadBool would fold all non-zero values into true;
        // MakeBoolByte gets a stored 2 as 2.
        if (!ReadAll(&byte, 1))
            return false;
        make = [byte](std::uint8_t unit) { return xtp_Quantity::MakeBoolByte(byte, unit); };
        return true;
    }
    case xtp_QuantityType::String: {
        typ_String value;
        if (!ReadString(value))
            return false;
        make = [value](std::uint8_t unit) { return xtp_Quantity(value, unit); };
        return true;
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> value;
        if (!ReadColorTable(value))
            return false;
        make = [value](std::uint8_t unit) { return xtp_Quantity(value, unit); };
        return true;
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t value;
        if (!ReadColor(value))
            return false;
        make = [value](std::uint8_t unit) { return xtp_Quantity::MakeRGBA(value, unit); };
        return true;
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList value;
        if (!ReadULongList(value))
            return false;
        make = [value](std::uint8_t unit) { return xtp_Quantity(value, unit); };
        return true;
    }
    default:
        // The length of a value depends on its kind, so an unknown one cannot be skipped. The read
        // position stays just after the kind.
        dia_DiagnosticLogger::Instance().Log(kReadError, kReadErrorLevel);
        return false;
    }
}

bool prs_MemoryStore::WriteVariant(const typ_Variant& value) {
    // No kind is refused here, unlike in WriteQuantity: tag and kind go out before the switch
    // looks at the kind.
    if (!WriteShort(typ_Variant::GetValueTag()) || !WriteLong(value.GetType()))
        return false;
    switch (value.GetType()) {
    case typ_Variant::kFloat:
        return WriteFloat(value.GetFloat());
    case typ_Variant::kLong:
    case typ_Variant::kInt:
        return WriteLong(value.GetLong());
    case typ_Variant::kShort:
        return WriteShort(value.GetShort());
    case typ_Variant::kBool:
        return WriteBool(value.GetBool());
    case typ_Variant::kString:
        return WriteString(value.GetString());
    case typ_Variant::kDouble: {
        std::size_t size = 0;
        double number = 0;
        // Copying the bytes works at any alignment of the held block. They are in host order, and
        // WriteDouble makes them little-endian.
        std::memcpy(&number, value.GetData(size), sizeof number);
        return WriteDouble(number);
    }
    default: {
        std::size_t size = 0;
        // For the kinds that ReadVariant takes without a value this block must be empty, or its
        // bytes would be read as the next item.
        const void* data = value.GetData(size);
        return WriteBinary(data, size);
    }
    }
}

bool prs_MemoryStore::ReadVariant(typ_Variant& out) {
    std::int16_t tag;
    std::int32_t kind;
    if (!ReadShort(tag) || tag != typ_Variant::GetValueTag() || !ReadLong(kind))
        return false;
    switch (kind) {
    case typ_Variant::kEmpty:
    case static_cast<std::int32_t>(xtp_QuantityType::Unknown):
        // Written without a value.
        out = typ_Variant::FromData(kind, {});
        return true;
    case typ_Variant::kFloat: {
        float value;
        if (!ReadFloat(value))
            return false;
        out = typ_Variant(value);
        return true;
    }
    case typ_Variant::kLong:
    case typ_Variant::kInt: {
        std::int32_t value;
        if (!ReadLong(value))
            return false;
        // std::int32_t is commonly the same type as int, so a constructor overload cannot tell the
        // two kinds apart; FromLong marks the long one.
        out = kind == typ_Variant::kLong ? typ_Variant::FromLong(value) : typ_Variant(int{value});
        return true;
    }
    case typ_Variant::kShort: {
        std::int16_t value;
        if (!ReadShort(value))
            return false;
        out = typ_Variant(value);
        return true;
    }
    case typ_Variant::kBool: {
        std::uint8_t byte;
        // The stored byte goes into the variant as it is, without being reduced to 0 or 1.
        if (!ReadAll(&byte, 1))
            return false;
        out = typ_Variant::FromData(kind, std::span<const std::uint8_t>(&byte, 1));
        return true;
    }
    case typ_Variant::kString: {
        typ_String value;
        if (!ReadString(value))
            return false;
        out = typ_Variant(std::move(value));
        return true;
    }
    case typ_Variant::kDouble: {
        double value;
        if (!ReadDouble(value))
            return false;
        // FromData gets the bytes in host order, the form that WriteVariant copies back out.
        std::array<std::uint8_t, sizeof value> bytes;
        std::memcpy(bytes.data(), &value, sizeof value);
        out = typ_Variant::FromData(kind, bytes);
        return true;
    }
    default:
        dia_DiagnosticLogger::Instance().Log(kReadError, kReadErrorLevel);
        return false;
    }
}

// --- objects ---

bool prs_MemoryStore::WriteObject(prs_PersistentObject&, prs_Broker&) {
    return false;
}

std::shared_ptr<prs_PersistentObject> prs_MemoryStore::ReadObject(std::string_view, prs_Broker&) {
    return nullptr;
}

bool prs_MemoryStore::WriteObjectList(const prs_PersistentObjectIterator& list) {
    prs_PersistentObjectIterator it(list);
    // The count goes first, and ReadObjectList expects exactly that many pairs of strings after
    // it.
    if (!WriteShort(it.GetCount()))
        return false;
    for (; !it.IsDone(); it.Next()) {
        // A handle without a broker still writes a second string, the text of a default typ_GUID,
        // so the pairs stay in step.
        const prs_ObjectProxy handle = it.GetCurrent();
        // The registered type, so that a reader finds the same broker again.
        const typ_GUID brokerType =
            handle.GetBroker() ? handle.GetBroker()->GetTypeID() : typ_GUID();
        if (!WriteString(handle.GetGUID().GetString()) || !WriteString(brokerType.GetString()))
            return false;
    }
    return true;
}

bool prs_MemoryStore::ReadObjectList(prs_PersistentObjectIterator& list, prs_Broker* broker) {
    std::int16_t count;
    // Two lengths of 4 bytes are the least a handle takes, so 20 bytes left allow at most 2
    // handles.
    if (!ReadShort(count) || count < 0 ||
        static_cast<std::size_t>(count) > Remaining() / kMinHandleSize)
        return false;
    // Null without a broker or when the broker has no server. The strings are still read then,
    // which moves the position past the list, but nothing is appended and the answer is true.
    const prs_BrokerServer* server = broker ? broker->GetServer() : nullptr;
    for (std::int16_t i = 0; i < count; ++i) {
        typ_String objectText;
        typ_String brokerText;
        if (!ReadString(objectText) || !ReadString(brokerText))
            return false;
        if (!server)
            continue;
        const typ_GUID brokerGUID(brokerText);
        prs_Broker* owner = server->FindBroker(brokerGUID);
        if (!owner)
            owner = server->FindBrokerByID(brokerGUID);
        // Appended even when both lookups fail, with a null owner. Handles go in as they are read,
        // so a failure further on leaves the earlier ones in the list.
        list.Append(prs_ObjectProxy(typ_GUID(objectText), owner));
    }
    return true;
}
