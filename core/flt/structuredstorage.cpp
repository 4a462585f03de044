/*
 * Keeps persistent objects in a compound file, one stream per object, named from the object's
 * GUID. WriteObject and ReadObject find the stream, make it current in m_pStream through
 * StreamScope and call the broker's hook, during which the typed Write and Read methods have a
 * stream to work on. These meet in Put and Get, which turn a failed or short transfer into
 * flt_FileException. Writing happens between BeginTransaction and EndTransaction or
 * RevertTransaction, while m_path and m_replacing tell Reopen how to get a dropped storage back.
 * Values carry no field names, so reads must follow the order of the writes.
 */
#include "core/flt/structuredstorage.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/prs/broker.h"
#include "core/prs/persistentobject.h"
#include "core/typ/byteorder.h"
#include "core/typ/variant.h"
#include "core/xtp/quantity.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace {

constexpr std::int32_t kStatusLevel = 1;
constexpr std::int32_t kWriteErrorLevel = 2;
constexpr std::int32_t kReadErrorLevel = 3;
constexpr std::int32_t kStreamLevel = 7;
constexpr std::int32_t kContextLevel = 8;
constexpr std::string_view kWriteError = "**ERROR** Attempt to write unidentified quantity";
constexpr std::string_view kReadError = "**ERROR** Attempt to read unidentified quantity";
constexpr const char* kOtherObject = "The stream of this name holds another object";
constexpr const char* kHookFailure = "HookMaterializeObject Failure";
constexpr const char* kChangedText = "The file was changed by another program since it was opened";
// Sixty-four characters, so one of them stands for six bits. The order is part of the file format:
// changing it would give existing objects other stream names.
constexpr std::string_view kNameAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@$";
constexpr std::size_t kGuidSize = 16;
constexpr std::size_t kHandleSize = 2 * kGuidSize;
constexpr std::size_t kColorSize = 4;

using GuidBytes = std::array<std::uint8_t, kGuidSize>;

// Builds the stored form field by field, the three numeric fields low byte first, so the result
// does not depend on the host's byte order. A Data1 of 0x12345678 becomes 78 56 34 12; Data4 is a
// byte array and is copied as it is.
GuidBytes ToBytes(const typ_GUID& id) {
    const GUID& guid = id.GetGUID();
    GuidBytes bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(guid.Data3 >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, guid.Data4, 8);
    return bytes;
}

// Inverse of ToBytes; bytes must point to at least 16 readable bytes.
typ_GUID FromBytes(const std::uint8_t* bytes) {
    GUID guid{};
    for (int i = 0; i < 4; ++i)
        guid.Data1 |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return typ_GUID(guid);
}

void Log(std::string_view text, std::int32_t level) {
    dia_DiagnosticLogger::Instance().Log(text, level);
}

// Does not return, so callers need no return after it. The log argument is false where a failure
// reaches the caller without a log line, as for colours, units and the opening steps of
// ReadObject.
[[noreturn]] void Fail(std::int32_t code, storage_Status status, const char* operation,
                       bool log = true) {
    const char* text = flt_StatusText(status);
    if (log)
        Log(text, kStatusLevel);
    throw flt_FileException(code, text, operation);
}

} // namespace

// Returns string literals, so the pointer stays valid for as long as the program runs and can be
// handed to an exception.
const char* flt_StatusText(storage_Status status) {
    switch (status) {
    case storage_Status::Ok:
        return "S_OK:  Indicates the storage object was successfully opened";
    case storage_Status::InvalidFunction:
        return "STG_E_INVALIDFUNCTION :  Indicates STGM_DELETEONRELEASE specified in the grfMode "
               "parameter.";
    case storage_Status::FileNotFound:
        return "STG_E_FILENOTFOUND:  Indicates the specified file does not exist. ";
    case storage_Status::PathNotFound:
        return "STG_E_PATHNOTFOUND:  Specified path does not exist.";
    case storage_Status::TooManyOpenFiles:
        return "STG_E_TOOMANYOPENFILES:  Indicates the storage object was not opened because "
               "there are too many open files.";
    case storage_Status::AccessDenied:
        return "STG_E_ACCESSDENIED:  Access denied because the caller has insufficient "
               "permission, or another caller has the file open and locked. ";
    case storage_Status::InsufficientMemory:
        return "STG_E_INSUFFICIENTMEMORY:  Indicates the storage object was not opened due to a "
               "lack of memory.";
    case storage_Status::InvalidPointer:
        return "STG_E_INVALIDPOINTER:  Indicates bad pointer in one of the parameters: "
               "snbExclude, pwcsName, pstgPriority, or ppStgOpen.";
    case storage_Status::ShareViolation:
        return "STG_E_SHAREVIOLATION:  Access denied because another caller has the file open "
               "and locked.";
    case storage_Status::LockViolation:
        return "STG_E_LOCKVIOLATION:  Access denied because another caller has the file open "
               "and locked.";
    case storage_Status::FileAlreadyExists:
        return "STG_E_FILEALREADYEXISTS:  Indicates the file exists but is not a storage object.";
    case storage_Status::MediumFull:
        return "STG_E_MEDIUMFULL";
    case storage_Status::AbnormalApiExit:
        return "STG_E_ABNORMALAPIEXIT";
    case storage_Status::InvalidHeader:
        return "STG_E_INVALIDHEADER";
    case storage_Status::InvalidName:
        return "STG_E_INVALIDNAME:  Indicates bad name in the pwcsName parameter.";
    case storage_Status::Unknown:
        return "STG_E_UNKNOWN";
    case storage_Status::UnimplementedFunction:
        return "STG_E_UNIMPLEMENTEDFUNCTION";
    case storage_Status::InvalidFlag:
        return "STG_E_INVALIDFLAG :  Indicates bad flag combination in the grfMode parameter.";
    case storage_Status::InUse:
        return "STG_E_INUSE";
    case storage_Status::NotCurrent:
        return "STG_E_NOTCURRENT";
    case storage_Status::Reverted:
        return "STG_E_REVERTED";
    case storage_Status::CantSave:
        return "STG_E_CANTSAVE";
    case storage_Status::OldFormat:
        return "STG_E_OLDFORMAT:  Indicates the storage object being opened was created by the "
               "Beta 1 storage provider. This format is no longer supported.";
    case storage_Status::OldDll:
        return "STG_E_OLDDLL:  Indicates the DLL being used to open this storage object is a "
               "version prior to the one used to create it. ";
    default:
        // Status values without a case above, such as the ReadFault raised by Get, share this
        // text.
        return "Unknown Error Structured Storage Error";
    }
}

// Makes a stream the open one for the length of one object's write or read, and puts back the
// one that was open before (an object read while another is being read).
class flt_StructuredStorage::StreamScope {
public:
    // std::exchange installs the new stream and hands back the old one in one step. With nested
    // reads the outer scope remembers null and the inner one the outer stream, and the destructors
    // restore them in reverse order.
    StreamScope(flt_StructuredStorage& store, storage_Stream& stream)
        : m_store(store), m_previous(std::exchange(store.m_pStream, &stream)) {}
    // Runs during unwinding too, so a hook that throws does not leave m_pStream pointing at a
    // stream that is about to be released.
    ~StreamScope() { m_store.m_pStream = m_previous; }
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

private:
    flt_StructuredStorage& m_store;
    storage_Stream* m_previous;
};

flt_StructuredStorage::flt_StructuredStorage() {
    dia_DiagnosticContext context("flt_StructuredStorage::flt_StructuredStorage()", kContextLevel);
}

flt_StructuredStorage::~flt_StructuredStorage() {
    Close();
}

// --- stream names ---

std::u16string flt_StructuredStorage::GetStreamName(const typ_GUID& id) {
    // The nibbles of the text form, most significant first.
    const GuidBytes bytes = ToBytes(id);
    // Stored bytes 0 to 3 hold Data1 low byte first, so the text order starts at byte 3. Data2 and
    // Data3 are turned round in the same way, and Data4 keeps its order.
    constexpr std::array<int, 16> kTextOrder = {3, 2, 1,  0,  5,  4,  7,  6,
                                                8, 9, 10, 11, 12, 13, 14, 15};
    std::array<int, 32> nibble{};
    for (std::size_t i = 0; i < kTextOrder.size(); ++i) {
        nibble[2 * i] = bytes[kTextOrder[i]] >> 4;
        nibble[2 * i + 1] = bytes[kTextOrder[i]] & 0xF;
    }
    std::u16string name(24, u'\0');
    // Eight steps of three nibbles, each also looking at the first nibble of the following group,
    // so nibbles 0 to 24 shape the name and 25 to 31 do not. GUIDs that differ in their last seven
    // hex digits alone share a name, which is why HoldsOtherObject compares the GUID at the start
    // of the stream.
    for (int k = 0; k < 8; ++k) {
        const int a = nibble[3 * k];
        const int b = nibble[3 * k + 1];
        const int c = nibble[3 * k + 2];
        const int d = nibble[3 * k + 3];
        // With a, b, c, d = 1, 2, 3, 4 the indexes are 3 * 16 + 4 = 52, 2 * 4 + 0 = 8 and 1,
        // giving Q, 8 and 1. The first two indexes reach 63 at most and the third 15, so they stay
        // inside the alphabet.
        name[3 * k] = static_cast<char16_t>(kNameAlphabet[(c & 3) * 16 + d]);
        name[3 * k + 1] = static_cast<char16_t>(kNameAlphabet[b * 4 + (c >> 2)]);
        name[3 * k + 2] = static_cast<char16_t>(kNameAlphabet[a]);
    }
    return name;
}

std::u16string flt_StructuredStorage::GetStreamName(std::string_view guidText) {
    return GetStreamName(typ_GUID(guidText));
}

// --- file operations ---

bool flt_StructuredStorage::Create(const typ_String& path) {
    m_path = path;
    m_mode = kFltModeWrite;
    // Stays false until the new storage is in place, so a Create that throws does not make a later
    // Reopen start an empty storage for this path.
    m_replacing = false;
    Close();
    std::error_code error;
    // Has to be asked before the commit below, after which a new file could not be told from an
    // old one.
    const bool replacing = std::filesystem::exists(path, error);
    auto created = storage_File::Create(path);
    if (!created.object)
        Fail(kFltCreateFailed, created.status, "flt_StructuredStorage::Create");
    // A new file exists from now on, as an empty compound file, for the opens that follow. A file
    // already there is replaced only by the first successful commit.
    if (!replacing) {
        if (const auto status = created.object->Commit(); storage_Failed(status))
            Fail(kFltCreateFailed, status, "flt_StructuredStorage::Create");
    }
    m_pStorage = std::move(created.object);
    m_replacing = replacing;
    return true;
}

// Gets a storage back after it was closed. While m_replacing is set, the file at m_path is the old
// one due for replacement, so a new empty storage is started rather than the old content opened;
// mode has no effect then, and objects of the old file are not found.
bool flt_StructuredStorage::Reopen(std::int32_t mode) {
    if (!m_replacing)
        return OpenStorage(m_path, mode);
    Close();
    auto created = storage_File::Create(m_path);
    if (!created.object)
        Fail(kFltOpenFailed, created.status, "flt_StructuredStorage::OpenStorage");
    m_pStorage = std::move(created.object);
    return true;
}

// Answers false when the path cannot be accessed in this mode, and throws when it can but is no
// compound file or fails to open. The old storage is closed first, so none is open after false or
// a throw. A mode other than kFltModeWrite opens for reading.
bool flt_StructuredStorage::OpenStorage(const typ_String& path, std::int32_t mode) {
    const auto access = mode == kFltModeWrite ? storage_Access::ReadWrite : storage_Access::Read;
    Close();
    if (!storage_IsAccessible(path, access))
        return false;
    if (const auto kind = storage_IsStorageFile(path); storage_Failed(kind))
        Fail(kFltOpenFailed, kind, "flt_StructuredStorage::OpenStorage");
    auto opened = storage_File::Open(path, access);
    if (!opened.object)
        Fail(kFltOpenFailed, opened.status, "flt_StructuredStorage::OpenStorage");
    m_pStorage = std::move(opened.object);
    return true;
}

// The result tells whether the requested mode was granted, not whether a storage is open: a write
// request on a file that can just be read answers false and leaves it open for reading.
bool flt_StructuredStorage::OpenDocument(const typ_String& path, std::int32_t mode) {
    m_path = path;
    m_mode = mode;
    m_replacing = false;
    const bool requested = OpenStorage(path, mode);
    if (mode == kFltModeRead)
        return requested; // already open as the second open would leave it
    if (requested) {
        // The file just read for writing is kept and only made read-only again (its lock
        // shared), instead of being loaded and parsed a second time.
        m_pStorage->EndWrite();
        return true;
    }
    // When this open answers false as well, m_pStorage stays null, and the next BeginTransaction
    // or ReadObject tries Reopen.
    OpenStorage(path, kFltModeRead);
    return false;
}

void flt_StructuredStorage::Close() {
    assert(!m_pStream && "a stream outlives the object operation that opened it");
    m_pStorage.reset();
}

// Gives the storage to storage_File::Park instead of destroying it as Close does. Neither may run
// inside an object hook, because m_pStream would then refer to a storage this object no longer
// holds.
void flt_StructuredStorage::Park() {
    assert(!m_pStream && "a stream outlives the object operation that opened it");
    storage_File::Park(std::move(m_pStorage));
}

// Makes the storage writable, reopening it when it was closed. One that is already writable is
// taken as it is. The change check comes before the access check, so a file that was both replaced
// and made inaccessible is reported as changed.
void flt_StructuredStorage::BeginTransaction() {
    constexpr const char* kOperation = "flt_StructuredStorage::BeginTransaction";
    if (!m_pStorage && !Reopen(kFltModeWrite))
        Fail(kFltOpenFailed, storage_Status::AccessDenied, kOperation);
    if (m_pStorage->IsWritable())
        return;
    // The project is written from what this object read or last committed. A file that another
    // program put in its place is never mixed in; it is replaced only when the user said so.
    if (!m_replacing && !m_overwriteChanged && !m_pStorage->IsCurrent())
        throw flt_FileException(kFltFileChanged, kChangedText, kOperation);
    if (!m_replacing && !storage_IsAccessible(m_path, storage_Access::ReadWrite))
        Fail(kFltOpenFailed, storage_Status::AccessDenied, kOperation);
    if (const auto status = m_pStorage->BeginWrite(); storage_Failed(status))
        Fail(kFltOpenFailed, status, kOperation);
}

void flt_StructuredStorage::EndTransaction() {
    if (!m_pStorage)
        Fail(kFltWriteFailed, storage_Status::InvalidPointer,
             "flt_StructuredStorage::EndTransaction");
    if (const auto status = m_pStorage->Commit(); storage_Failed(status))
        Fail(kFltWriteFailed, status, "flt_StructuredStorage::EndTransaction");
    // Reached after a successful commit alone. A failed commit keeps both flags, so the file still
    // counts as one that may be replaced.
    m_replacing = false;
    m_overwriteChanged = false;
    // Kept open for reading: later reads and the next commit start from the file as written.
    m_pStorage->EndWrite();
}

void flt_StructuredStorage::RevertTransaction() {
    // The permission to overwrite a changed file lasts for one transaction, so it ends here as
    // well as after a commit. m_replacing is left set, which sends the next Reopen to
    // storage_File::Create.
    m_overwriteChanged = false;
    // Create's new file, never committed, is dropped whole; the next transaction starts it anew.
    if (m_replacing || !m_pStorage)
        Close();
    else
        m_pStorage->EndWrite();
}

bool flt_StructuredStorage::IsFileChanged() const {
    // While replacing, the file on disk is the old one and is expected to differ from the new
    // storage, so it is not reported as changed.
    return m_pStorage && !m_replacing && !m_pStorage->IsCurrent();
}

// False means that nothing was deleted: there is no writable storage, or the stream belongs to
// another object whose GUID gives the same name. When the stream cannot be opened, DestroyElement
// decides, and its failure is thrown.
bool flt_StructuredStorage::DeleteObject(std::string_view guidText) {
    if (!m_pStorage || !m_pStorage->IsWritable())
        return false;
    const std::u16string name = GetStreamName(guidText);
    // opened lives in the if statement, so the stream is released before DestroyElement removes
    // it.
    if (auto opened = m_pStorage->OpenStream(name, storage_Access::Read); opened.object) {
        if (HoldsOtherObject(*opened.object, typ_GUID(guidText)))
            return false;
    }
    if (const auto status = m_pStorage->DestroyElement(name); storage_Failed(status))
        Fail(kFltOpenFailed, status, "flt_StructuredStorage::DeleteObject");
    return true;
}

// Asks for the name, not the object: the answer is also true when another GUID with the same first
// 25 hex digits has taken it.
bool flt_StructuredStorage::HasObjectStream(const typ_GUID& id) {
    if (!m_pStorage) {
        try {
            Reopen(kFltModeRead);
        } catch (const flt_FileException&) {
            return false; // a file that cannot be opened holds no names to avoid
        }
    }
    return m_pStorage && m_pStorage->HasElement(GetStreamName(id));
}

// Relies on an object's stream beginning with its GUID in the ToBytes order. The stream must be at
// position 0 and is moved on by the read. One under 16 bytes, or one that cannot be read, shows no
// other owner and answers false.
bool flt_StructuredStorage::HoldsOtherObject(storage_Stream& stream, const typ_GUID& id) {
    if (stream.GetSize() < kGuidSize)
        return false;
    GuidBytes stored{};
    std::size_t read = 0;
    if (storage_Failed(stream.Read(stored.data(), stored.size(), read)) || read != stored.size())
        return false;
    return stored != ToBytes(id);
}

// --- objects ---

bool flt_StructuredStorage::WriteObject(prs_PersistentObject& object, prs_Broker& broker) {
    // The object's stream is reused when it can be opened and created otherwise, then the broker's
    // hook writes the body. The hook's own answer is returned, while storage failures come as
    // exceptions.
    constexpr const char* kOperation = "flt_StructuredStorage::WriteObject";
    if (!m_pStorage)
        Fail(kFltWriteFailed, storage_Status::InvalidPointer, kOperation);
    const std::u16string name = GetStreamName(object.GetID());
    Log("m_pStorage->OpenStream", kStreamLevel);
    auto opened = m_pStorage->OpenStream(name, storage_Access::ReadWrite);
    if (!opened.object) {
        Log("m_pStorage->CreateStream", kStreamLevel);
        opened = m_pStorage->CreateStream(name);
        if (!opened.object)
            Fail(kFltWriteFailed, opened.status, kOperation);
    } else if (HoldsOtherObject(*opened.object, object.GetID())) {
        // Only part of the GUID reaches the name; never overwrite another object's stream.
        Log(kOtherObject, kStatusLevel);
        throw flt_FileException(kFltWriteFailed, kOtherObject, kOperation);
    }
    storage_Stream& stream = *opened.object;
    // The owner check has moved the position by 16 bytes, and the new body must start at 0.
    if (const auto status = stream.Seek(0); storage_Failed(status))
        Fail(kFltWriteFailed, status, kOperation);
    bool written = false;
    {
        const StreamScope scope(*this, stream);
        // The position after the hook is taken as the length of the new body: with 500 old bytes
        // and 320 new ones, SetSize(320) cuts off 180. A hook that throws skips the cut, and its
        // exception passes on unchanged.
        written = broker.HookDematerializeObject(object);
    }
    // A shorter body must not leave the old tail behind.
    if (const auto status = stream.SetSize(stream.Tell()); storage_Failed(status))
        Fail(kFltWriteFailed, status, kOperation);
    Log("m_pStream->Release()", kStreamLevel);
    return written;
}

// Opens the object's stream and lets the broker build the object from it. A closed storage is
// reopened for reading and stays open afterwards.
std::shared_ptr<prs_PersistentObject> flt_StructuredStorage::ReadObject(std::string_view guidText,
                                                                        prs_Broker& broker) {
    constexpr const char* kOperation = "flt_StructuredStorage::ReadObject";
    if (!m_pStorage && !Reopen(kFltModeRead))
        Fail(kFltReadFailed, storage_Status::AccessDenied, kOperation, false);
    const typ_GUID id(guidText);
    auto opened = m_pStorage->OpenStream(GetStreamName(id), storage_Access::Read);
    if (!opened.object)
        Fail(kFltReadFailed, opened.status, kOperation, false);
    const StreamScope scope(*this, *opened.object);
    try {
        return broker.HookMaterializeObject(id);
    } catch (...) {
        // Whatever the hook threw, the caller sees one code and one text; the inner cause is not
        // carried along. This throw logs nothing itself, though a failed Get may have logged its
        // status before.
        throw flt_FileException(kFltReadFailed, kHookFailure, kOperation);
    }
}

// --- raw transfers ---

storage_Stream& flt_StructuredStorage::Stream(std::int32_t code, const char* operation) {
    // m_pStream is set while a StreamScope lives, so a typed read or write outside an object hook
    // ends in this exception instead of a null dereference.
    if (!m_pStream)
        Fail(code, storage_Status::InvalidPointer, operation);
    return *m_pStream;
}

// The typed writes end here, at the current stream position. The operation name travels in the
// exception and tells which public method failed.
void flt_StructuredStorage::Put(const void* bytes, std::size_t size, const char* operation,
                                bool log) {
    storage_Stream& stream = Stream(kFltWriteFailed, operation);
    if (const auto status = stream.Write(bytes, size); storage_Failed(status))
        Fail(kFltWriteFailed, status, operation, log);
}

// Demands exactly size bytes. On failure the buffer may be partly filled, which is why GetString
// and the list readers work on locals and hand their result over at the end.
void flt_StructuredStorage::Get(void* buffer, std::size_t size, const char* operation, bool log) {
    storage_Stream& stream = Stream(kFltReadFailed, operation);
    std::size_t read = 0;
    auto status = stream.Read(buffer, size, read);
    if (!storage_Failed(status) && read != size)
        status = storage_Status::ReadFault; // the stream ends inside the value
    if (storage_Failed(status))
        Fail(kFltReadFailed, status, operation, log);
}

// Zero without a stream, and also when the position is past the end, where the unsigned
// subtraction would wrap to a huge number.
std::uint64_t flt_StructuredStorage::Remaining() const {
    if (!m_pStream)
        return 0;
    const auto size = m_pStream->GetSize();
    const auto position = m_pStream->Tell();
    return position < size ? size - position : 0;
}

// Refuses a stored count before memory is set aside for it. The division keeps count * itemSize
// from overflowing: with 100 bytes left and items of 32, 100 / 32 = 3, so 3 passes and 4 throws.
// itemSize must not be 0.
void flt_StructuredStorage::CheckCount(std::int64_t count, std::size_t itemSize,
                                       const char* operation) {
    if (count < 0 || static_cast<std::uint64_t>(count) > Remaining() / itemSize)
        Fail(kFltReadFailed, storage_Status::ReadFault, operation);
}

// The cast to unsigned keeps the bit pattern: -2 is stored as FE FF FF FF, and GetLong casts it
// back.
void flt_StructuredStorage::PutLong(std::int32_t value, const char* operation) {
    const auto bytes = typ_ToLittleEndian(static_cast<std::uint32_t>(value));
    Put(bytes.data(), bytes.size(), operation);
}

void flt_StructuredStorage::PutShort(std::int16_t value, const char* operation) {
    const auto bytes = typ_ToLittleEndian(static_cast<std::uint16_t>(value));
    Put(bytes.data(), bytes.size(), operation);
}

std::int32_t flt_StructuredStorage::GetLong(const char* operation) {
    std::array<std::uint8_t, 4> bytes;
    Get(bytes.data(), bytes.size(), operation);
    return static_cast<std::int32_t>(typ_FromLittleEndian<std::uint32_t>(bytes));
}

std::int16_t flt_StructuredStorage::GetShort(const char* operation) {
    std::array<std::uint8_t, 2> bytes;
    Get(bytes.data(), bytes.size(), operation);
    return static_cast<std::int16_t>(typ_FromLittleEndian<std::uint16_t>(bytes));
}

// Stores a four-byte length and then the bytes without a terminator: abc becomes 03 00 00 00 61 62
// 63, and an empty string is four zero bytes. The length must fit a signed 32-bit number, because
// GetLong reads it back as one.
void flt_StructuredStorage::PutString(const typ_String& value, const char* operation) {
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(kFltWriteFailed, storage_Status::MediumFull, operation);
    PutLong(static_cast<std::int32_t>(value.size()), operation);
    if (!value.empty())
        Put(value.data(), value.size(), operation);
}

void flt_StructuredStorage::GetString(typ_String& out, const char* operation) {
    const std::int32_t length = GetLong(operation);
    // Checked before the text is allocated, so a length of two billion in a short stream throws
    // instead of claiming the memory.
    CheckCount(length, 1, operation);
    typ_String text(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        Get(text.data(), text.size(), operation);
    // Cuts at the first zero byte. A stored length of 4 holding abc and a zero gives a text of 3,
    // so a length that counts the terminator reads the same as one that does not.
    text.resize(std::strlen(text.c_str()));
    out = std::move(text);
}

void flt_StructuredStorage::PutColor(std::uint32_t color, const char* operation) {
    const auto bytes = typ_ToLittleEndian(color);
    Put(bytes.data(), bytes.size(), operation, false);
}

std::uint32_t flt_StructuredStorage::GetColor(const char* operation) {
    std::array<std::uint8_t, kColorSize> bytes;
    Get(bytes.data(), bytes.size(), operation, false);
    return typ_FromLittleEndian<std::uint32_t>(bytes);
}

// A count and then four bytes per colour: three colours take 4 + 3 * 4 = 16 bytes.
void flt_StructuredStorage::PutColorTable(const std::vector<std::uint32_t>& colors,
                                          const char* operation) {
    if (colors.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(kFltWriteFailed, storage_Status::MediumFull, operation);
    PutLong(static_cast<std::int32_t>(colors.size()), operation);
    for (const auto color : colors)
        PutColor(color, operation);
}

// Answers false for a count that cannot fit or a colour that cannot be read, where GetULongList
// throws. A count that itself cannot be read still throws, because GetLong runs outside the try.
// out is emptied first, so it is empty after either failure.
bool flt_StructuredStorage::GetColorTable(std::vector<std::uint32_t>& out, const char* operation) {
    out.clear();
    const std::int32_t count = GetLong(operation);
    if (count < 0 || static_cast<std::uint64_t>(count) > Remaining() / kColorSize)
        return false;
    std::vector<std::uint32_t> colors;
    colors.reserve(static_cast<std::size_t>(count));
    try {
        for (std::int32_t i = 0; i < count; ++i)
            colors.push_back(GetColor(operation));
    } catch (const flt_FileException&) {
        return false; // a failed colour answers false with the table empty
    }
    out = std::move(colors);
    return true;
}

void flt_StructuredStorage::PutULongList(const typ_ULongList& values, const char* operation) {
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(kFltWriteFailed, storage_Status::MediumFull, operation);
    PutLong(static_cast<std::int32_t>(values.size()), operation);
    for (const auto value : values)
        PutLong(static_cast<std::int32_t>(value), operation);
}

void flt_StructuredStorage::GetULongList(typ_ULongList& out, const char* operation) {
    const std::int32_t count = GetLong(operation);
    CheckCount(count, 4, operation);
    // Collected aside and moved at the end, so a read that throws leaves out with its former
    // content.
    typ_ULongList values;
    for (std::int32_t i = 0; i < count; ++i)
        values.push_back(static_cast<std::uint32_t>(GetLong(operation)));
    out = std::move(values);
}

// --- typed writes ---

bool flt_StructuredStorage::WriteFloat(float value) {
    // bit_cast takes the bits of the float without converting the number: 1.0f is 0x3F800000 and
    // is stored as 00 00 80 3F.
    const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint32_t>(value));
    Put(bytes.data(), bytes.size(), "flt_StructuredStorage::WriteFloat");
    // Failures leave as exceptions from Put, so true is the one answer the typed writes give.
    return true;
}

bool flt_StructuredStorage::WriteDouble(double value) {
    const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint64_t>(value));
    Put(bytes.data(), bytes.size(), "flt_StructuredStorage::WriteDouble");
    return true;
}

bool flt_StructuredStorage::WriteLong(std::int32_t value) {
    PutLong(value, "flt_StructuredStorage::WriteLong");
    return true;
}

bool flt_StructuredStorage::WriteShort(std::int16_t value) {
    PutShort(value, "flt_StructuredStorage::WriteShort");
    return true;
}

// No length is stored, so the reader must pass the same size to ReadBinary. With a size of 0
// neither the stream nor the pointer is looked at.
bool flt_StructuredStorage::WriteBinary(const void* bytes, std::size_t size) {
    if (size > 0)
        Put(bytes, size, "flt_StructuredStorage::WriteBinary");
    return true;
}

bool flt_StructuredStorage::WriteBool(bool value) {
    const std::uint8_t byte = value ? 1 : 0;
    Put(&byte, 1, "flt_StructuredStorage::WriteBool");
    return true;
}

bool flt_StructuredStorage::WriteString(const typ_String& value) {
    PutString(value, "flt_StructuredStorage::WriteString");
    return true;
}

bool flt_StructuredStorage::WriteUnit(std::uint8_t unit) {
    Put(&unit, 1, "flt_StructuredStorage::WriteUnit", false);
    return true;
}

bool flt_StructuredStorage::WriteColor(std::uint32_t color) {
    PutColor(color, "flt_StructuredStorage::WriteColor");
    return true;
}

bool flt_StructuredStorage::WriteColorTable(const std::vector<std::uint32_t>& colors) {
    PutColorTable(colors, "flt_StructuredStorage::WriteColorTable");
    return true;
}

bool flt_StructuredStorage::WriteULongList(const typ_ULongList& values) {
    PutULongList(values, "flt_StructuredStorage::WriteULongList");
    return true;
}

// Writes a four-byte kind and then a payload whose form depends on it, so a kind added here needs
// a matching case in ReadQuantity. A Short of 5 takes 4 + 2 bytes, the last two being 05 00.
bool flt_StructuredStorage::WriteQuantity(const xtp_Quantity& value) {
    constexpr const char* kOperation = "flt_StructuredStorage::WriteQuantity";
    PutLong(static_cast<std::int32_t>(value.GetType()), kOperation);
    switch (value.GetType()) {
    case xtp_QuantityType::Unknown:
    case xtp_QuantityType::Bool: {
        // The held bytes: none for kind 2 (behind a short length), the bool's own byte.
        std::uint16_t size = 0;
        const void* data = value.GetData(size);
        // The length goes in front for Unknown alone, because ReadQuantity has to know how much to
        // skip; for Bool it takes one byte.
        if (value.GetType() == xtp_QuantityType::Unknown)
            PutShort(static_cast<std::int16_t>(size), kOperation);
        if (size > 0)
            Put(data, size, kOperation);
        return true;
    }
    case xtp_QuantityType::Float: {
        float number = 0;
        value.GetFloat(number);
        const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint32_t>(number));
        Put(bytes.data(), bytes.size(), kOperation);
        return true;
    }
    // Both kinds hold the same four bytes, and the kind in front tells them apart on reading.
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t number = 0;
        value.GetLong(number);
        PutLong(number, kOperation);
        return true;
    }
    case xtp_QuantityType::Short: {
        std::int16_t number = 0;
        value.GetShort(number);
        PutShort(number, kOperation);
        return true;
    }
    case xtp_QuantityType::String:
        value.GetString(m_text); // into the kept buffer: no allocation per string written
        PutString(m_text, kOperation);
        return true;
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> colors;
        value.GetColorList(colors);
        PutColorTable(colors, kOperation);
        return true;
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t color = 0;
        value.GetRGBA(color);
        PutColor(color, kOperation);
        return true;
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList values;
        value.GetULongList(values);
        PutULongList(values, kOperation);
        return true;
    }
    default:
        Log(kWriteError, kWriteErrorLevel);
        throw flt_FileException(kFltWriteFailed, flt_StatusText(storage_Status::Ok), kOperation);
    }
}

// Follows the pattern of WriteQuantity but with the kind numbers of typ_Variant, so the value has
// to be read with ReadVariant and not ReadQuantity.
bool flt_StructuredStorage::WriteVariant(const typ_Variant& value) {
    constexpr const char* kOperation = "flt_StructuredStorage::WriteVariant";
    PutLong(value.GetType(), kOperation);
    switch (value.GetType()) {
    case typ_Variant::kFloat: {
        const auto bytes = typ_ToLittleEndian(std::bit_cast<std::uint32_t>(value.GetFloat()));
        Put(bytes.data(), bytes.size(), kOperation);
        return true;
    }
    case typ_Variant::kLong:
    case typ_Variant::kInt:
        PutLong(value.GetLong(), kOperation);
        return true;
    case typ_Variant::kShort:
        PutShort(value.GetShort(), kOperation);
        return true;
    case typ_Variant::kBool: {
        const std::uint8_t byte = value.GetBool() ? 1 : 0;
        Put(&byte, 1, kOperation);
        return true;
    }
    case typ_Variant::kString:
        PutString(value.GetString(), kOperation);
        return true;
    default: {
        std::size_t size = 0;
        const void* data = value.GetData(size);
        // The length field is a signed short, so 32767 bytes pass and 32768 are refused instead of
        // turning negative.
        if (size > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            Fail(kFltWriteFailed, storage_Status::MediumFull, kOperation);
        PutShort(static_cast<std::int16_t>(size), kOperation);
        if (size > 0)
            Put(data, size, kOperation);
        return true;
    }
    }
}

// Stores handles, not objects: a short count, then per handle the object's GUID and its broker's
// type GUID. Three handles take 2 + 3 * 32 = 98 bytes. ReadObjectList relies on this order.
bool flt_StructuredStorage::WriteObjectList(const prs_PersistentObjectIterator& list) {
    constexpr const char* kOperation = "flt_StructuredStorage::WriteObjectList";
    // First and Next move the iterator, and list is const, so a copy does the walking.
    prs_PersistentObjectIterator it(list);
    PutShort(it.GetCount(), kOperation);
    for (it.First(); !it.IsDone(); it.Next()) {
        const prs_ObjectProxy handle = it.GetCurrent();
        // A handle without a broker gets a default typ_GUID, which keeps the entry at 32 bytes.
        const typ_GUID type = handle.GetBroker() ? handle.GetBroker()->GetTypeID() : typ_GUID();
        const GuidBytes object = ToBytes(handle.GetGUID());
        const GuidBytes broker = ToBytes(type);
        Put(object.data(), object.size(), kOperation);
        Put(broker.data(), broker.size(), kOperation);
    }
    return true;
}

// --- typed reads ---

bool flt_StructuredStorage::ReadFloat(float& out) {
    std::array<std::uint8_t, 4> bytes;
    Get(bytes.data(), bytes.size(), "flt_StructuredStorage::ReadFloat");
    out = std::bit_cast<float>(typ_FromLittleEndian<std::uint32_t>(bytes));
    return true;
}

bool flt_StructuredStorage::ReadDouble(double& out) {
    std::array<std::uint8_t, 8> bytes;
    Get(bytes.data(), bytes.size(), "flt_StructuredStorage::ReadDouble");
    out = std::bit_cast<double>(typ_FromLittleEndian<std::uint64_t>(bytes));
    return true;
}

bool flt_StructuredStorage::ReadLong(std::int32_t& out) {
    out = GetLong("flt_StructuredStorage::ReadLong");
    return true;
}

bool flt_StructuredStorage::ReadShort(std::int16_t& out) {
    out = GetShort("flt_StructuredStorage::ReadShort");
    return true;
}

// Fills the caller's buffer directly, so it must hold size bytes and may be partly overwritten
// when the stream ends early.
bool flt_StructuredStorage::ReadBinary(void* buffer, std::size_t size) {
    if (size > 0)
        Get(buffer, size, "flt_StructuredStorage::ReadBinary");
    return true;
}

bool flt_StructuredStorage::ReadBool(bool& out) {
    std::uint8_t byte = 0;
    Get(&byte, 1, "flt_StructuredStorage::ReadBool");
    // Any byte other than 0 counts as true, although WriteBool stores 0 or 1.
    out = byte != 0;
    return true;
}

bool flt_StructuredStorage::ReadString(typ_String& out) {
    GetString(out, "flt_StructuredStorage::ReadString");
    return true;
}

bool flt_StructuredStorage::ReadUnit(std::uint8_t& out) {
    Get(&out, 1, "flt_StructuredStorage::ReadUnit", false);
    return true;
}

bool flt_StructuredStorage::ReadColor(std::uint32_t& out) {
    out = GetColor("flt_StructuredStorage::ReadColor");
    return true;
}

// Passes on the false of a bad table, so callers have to look at the answer as well as expect
// exceptions.
bool flt_StructuredStorage::ReadColorTable(std::vector<std::uint32_t>& out) {
    return GetColorTable(out, "flt_StructuredStorage::ReadColorTable");
}

bool flt_StructuredStorage::ReadULongList(typ_ULongList& out) {
    GetULongList(out, "flt_StructuredStorage::ReadULongList");
    return true;
}

// Reads the kind first and then the payload that WriteQuantity gave it. out is assigned as the
// last step of a case, so an exception or a false leaves it as it was.
bool flt_StructuredStorage::ReadQuantity(xtp_Quantity& out) {
    constexpr const char* kOperation = "flt_StructuredStorage::ReadQuantity";
    const std::int32_t kind = GetLong(kOperation);
    switch (static_cast<xtp_QuantityType>(kind)) {
    case xtp_QuantityType::Unknown: {
        // Written as a short length and that many bytes, which the kind does not keep.
        const std::int16_t length = GetShort(kOperation);
        // A negative length fails here, before the cast to size_t would turn it into a huge size.
        CheckCount(length, 1, kOperation);
        std::vector<std::uint8_t> skipped(static_cast<std::size_t>(length));
        if (length > 0)
            Get(skipped.data(), skipped.size(), kOperation);
        out = xtp_Quantity::MakeUnknown();
        return true;
    }
    case xtp_QuantityType::Float: {
        float value = 0;
        ReadFloat(value);
        out = xtp_Quantity(value);
        return true;
    }
    case xtp_QuantityType::Long:
        out = xtp_Quantity(GetLong(kOperation));
        return true;
    case xtp_QuantityType::Int:
        out = xtp_Quantity::MakeInt(GetLong(kOperation));
        return true;
    case xtp_QuantityType::Short:
        out = xtp_Quantity(GetShort(kOperation));
        return true;
    case xtp_QuantityType::Bool: {
        std::uint8_t byte = 0;
        Get(&byte, 1, kOperation);
        // Takes the byte as stored, without reducing it to true or false first as ReadBool does.
        out = xtp_Quantity::MakeBoolByte(byte);
        return true;
    }
    case xtp_QuantityType::String: {
        typ_String text;
        GetString(text, kOperation);
        out = xtp_Quantity(std::move(text));
        return true;
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> colors;
        if (!GetColorTable(colors, kOperation))
            return false;
        out = xtp_Quantity(std::move(colors));
        return true;
    }
    case xtp_QuantityType::RGBA:
        out = xtp_Quantity::MakeRGBA(GetColor(kOperation));
        return true;
    case xtp_QuantityType::ULongList: {
        typ_ULongList values;
        GetULongList(values, kOperation);
        out = xtp_Quantity(std::move(values));
        return true;
    }
    default:
        Log(kReadError, kReadErrorLevel);
        throw flt_FileException(kFltReadFailed, flt_StatusText(storage_Status::Ok), kOperation);
    }
}

// Reads the kinds that have a case of their own in WriteVariant. Another kind answers false, with
// out untouched and the stream right behind the four bytes of the kind.
bool flt_StructuredStorage::ReadVariant(typ_Variant& out) {
    constexpr const char* kOperation = "flt_StructuredStorage::ReadVariant";
    const std::int32_t kind = GetLong(kOperation);
    switch (kind) {
    case typ_Variant::kFloat: {
        std::array<std::uint8_t, 4> bytes;
        Get(bytes.data(), bytes.size(), kOperation);
        out = typ_Variant(std::bit_cast<float>(typ_FromLittleEndian<std::uint32_t>(bytes)));
        return true;
    }
    case typ_Variant::kLong:
        out = typ_Variant::FromLong(GetLong(kOperation));
        return true;
    case typ_Variant::kInt:
        out = typ_Variant(int{GetLong(kOperation)});
        return true;
    case typ_Variant::kShort:
        out = typ_Variant(GetShort(kOperation));
        return true;
    case typ_Variant::kBool: {
        std::uint8_t byte = 0;
        Get(&byte, 1, kOperation);
        out = typ_Variant::FromData(kind, std::span<const std::uint8_t>(&byte, 1));
        return true;
    }
    case typ_Variant::kString: {
        typ_String text;
        GetString(text, kOperation);
        out = typ_Variant(std::move(text));
        return true;
    }
    default:
        return false;
    }
}

// Rebuilds the handles stored by WriteObjectList without reading the objects behind them. list is
// emptied first, so after an exception it holds just the handles appended so far.
bool flt_StructuredStorage::ReadObjectList(prs_PersistentObjectIterator& list, prs_Broker* broker) {
    constexpr const char* kOperation = "flt_StructuredStorage::ReadObjectList";
    list.RemoveAll();
    const std::int16_t count = GetShort(kOperation);
    CheckCount(count, kHandleSize, kOperation);
    // Without a broker or its server the type GUIDs are read past and the handles get a null
    // owner.
    const prs_BrokerServer* server = broker ? broker->GetServer() : nullptr;
    for (std::int16_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, kHandleSize> bytes;
        Get(bytes.data(), bytes.size(), kOperation);
        // The second 16 bytes of an entry name the broker's type, the first 16 the object.
        prs_Broker* owner =
            server ? server->FindBroker(FromBytes(bytes.data() + kGuidSize)) : nullptr;
        list.Append(prs_ObjectProxy(FromBytes(bytes.data()), owner));
    }
    return true;
}
