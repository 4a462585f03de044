// The compound-file store behind every project file: one stream per persistent object, named
// after the object's GUID, written and read through the typed operations of the store interface.
//
// Encoding, little-endian throughout:
//   float 4, double 8, long 4, short 2, bool 1, unit 1, binary of n bytes: the n bytes;
//   string: long length in bytes, then the characters without terminator;
//   colour: 4 bytes red, green, blue, alpha; colour table: long count, then the colours;
//   unsigned-long list: long count, then the values as longs;
//   quantity: long kind, then by kind: 2 short length and that many bytes; 3 float; 4 long;
//     5 short; 6 long; 7 bool; 8 string; 10 colour table; 11 colour; 12 unsigned-long list
//     (kinds 1 and 9 cannot be stored);
//   variant: long kind, then 3 float; 4 long; 5 short; 6 long; 7 bool; 8 string; other kinds a
//     short length and that many bytes;
//   object list: short count, then per handle the object GUID and the type GUID its broker is
//     registered under, 16 bytes each in the standard binary layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exc/exception.h"
#include "core/prs/store.h"
#include "core/typ/ulonglist.h"
#include "platform/storage/compoundfile.h"

// The codes of flt_FileException.
constexpr std::int32_t kFltWriteFailed = 4;  // typed writes, objects, object lists, commit
constexpr std::int32_t kFltOpenFailed = 5;   // opening, transactions, deleting objects
constexpr std::int32_t kFltReadFailed = 6;   // typed reads and objects
constexpr std::int32_t kFltCreateFailed = 7; // creating the file
constexpr std::int32_t kFltFileChanged = 8;  // another program replaced or changed the file

// The modes of OpenStorage and OpenDocument; Create leaves the mode at kFltModeWrite.
constexpr std::int32_t kFltModeRead = 0;
constexpr std::int32_t kFltModeWrite = 1;

// A failure of the storage layer: the code of its direction, a text naming the storage status
// and the name of the failing operation ("flt_StructuredStorage::ReadQuantity").
class flt_FileException : public exc_Exception {
public:
    flt_FileException(std::int32_t code, const char* message, const char* location)
        : exc_Exception(code, message, location) {}
};

// The message of an exception raised for that storage status.
const char* flt_StatusText(storage_Status status);

// One project file. A document keeps it open read-only while it is edited; a commit of the broker
// server opens it for writing in BeginTransaction, over what was read or last committed, and
// goes back to reading in EndTransaction or RevertTransaction; a read after Close reopens it
// read-only on demand. Exactly one stream is open at
// a time, from the start to the end of one object's write or read, and every typed operation
// appends to or consumes from it. Every failure throws flt_FileException. Owned by its broker
// server.
class flt_StructuredStorage : public prs_TransactedStore {
public:
    flt_StructuredStorage();
    ~flt_StructuredStorage() override;

    bool WriteFloat(float value) override;
    bool WriteDouble(double value) override;
    bool WriteLong(std::int32_t value) override;
    bool WriteShort(std::int16_t value) override;
    bool WriteBinary(const void* bytes, std::size_t size) override; // nothing for size 0
    bool WriteBool(bool value) override;
    bool WriteString(const typ_String& value) override;
    // Kinds 1 and 9 throw after their kind has been written.
    bool WriteQuantity(const xtp_Quantity& value) override;
    bool WriteUnit(std::uint8_t unit) override;
    bool WriteVariant(const typ_Variant& value) override;
    // Writes the object's stream through the broker's HookDematerializeObject, replacing what the
    // stream held; throws code 4 when the stream of that name holds another object.
    bool WriteObject(prs_PersistentObject& object, prs_Broker& broker) override;
    bool WriteObjectList(const prs_PersistentObjectIterator& list) override;

    bool ReadFloat(float& out) override;
    bool ReadDouble(double& out) override;
    bool ReadLong(std::int32_t& out) override;
    bool ReadShort(std::int16_t& out) override;
    bool ReadBinary(void* buffer, std::size_t size) override;
    bool ReadBool(bool& out) override; // true for any non-zero byte
    // The characters up to the first zero byte; a stored length of 0 reads as "".
    bool ReadString(typ_String& out) override;
    // A value of the stored kind with unit 1.
    bool ReadQuantity(xtp_Quantity& out) override;
    bool ReadUnit(std::uint8_t& out) override;
    // False for kinds other than 3 to 8.
    bool ReadVariant(typ_Variant& out) override;
    // Opens the file read-only first when it is closed. The object is made and read by the
    // broker's HookMaterializeObject; any exception of the hook becomes code 6.
    std::shared_ptr<prs_PersistentObject> ReadObject(std::string_view guidText,
                                                     prs_Broker& broker) override;
    // Empties list first. Handles whose type has no broker on broker's server are dropped.
    bool ReadObjectList(prs_PersistentObjectIterator& list, prs_Broker* broker) override;

    // Opens the file for writing; throws code 5 when it cannot be opened so, and code 8 when the
    // file on disk is no longer the one read or last committed (see AllowChangedFile). After
    // Create over an existing file and until the first successful commit, continues with the new
    // file instead.
    void BeginTransaction() override;
    // Commits and closes; a failed commit throws code 4 and changes nothing on disk.
    void EndTransaction() override;
    void RevertTransaction() override;

    virtual bool WriteULongList(const typ_ULongList& values);
    virtual bool WriteColorTable(const std::vector<std::uint32_t>& colors);
    virtual bool WriteColor(std::uint32_t color); // bytes from the lowest: red, green, ...
    virtual bool ReadULongList(typ_ULongList& out);
    // Empties out first; false, and empty, when a colour cannot be read.
    virtual bool ReadColorTable(std::vector<std::uint32_t>& out);
    virtual bool ReadColor(std::uint32_t& out);

    // Opens a new, empty compound file at path for writing. Without a file at path it exists on
    // disk at once; a file already there stays as it is until the first successful commit
    // replaces it whole, and every transaction until then starts from the empty new file again.
    // Throws code 7.
    bool Create(const typ_String& path);
    // False, without throwing, when the user may not read (mode 0) or read and write (mode 1)
    // the file; every other failure throws code 5.
    bool OpenStorage(const typ_String& path, std::int32_t mode);
    // Opens with mode and leaves the file open read-only; true when the open with mode succeeded.
    // A file opened for writing is made read-only without being read again; without the right to
    // write, the file is opened read-only when it can be.
    bool OpenDocument(const typ_String& path, std::int32_t mode);
    void Close();
    // Closes the file, keeping what was read of it for the next open of the same path, which
    // takes it over while the file on disk is unchanged (storage_File::Park).
    void Park();
    // Destroys the object's stream. False without a file open for writing, and when the stream
    // of that name holds another object (which stays); throws code 5 when it cannot be destroyed.
    bool DeleteObject(std::string_view guidText);

    // The 24-character stream name of an object. Only the first 25 hexadecimal digits of the
    // GUID take part, so different GUIDs can share a name.
    static std::u16string GetStreamName(const typ_GUID& id);
    static std::u16string GetStreamName(std::string_view guidText);
    // Whether the file holds a stream under the name of that GUID, whichever object wrote it
    // (names compare without case). Opens the file read-only when it is closed; false when it
    // cannot be opened.
    bool HasObjectStream(const typ_GUID& id);

    // Whether another program replaced or changed the file on disk since it was read or last
    // committed (device, inode, size, modification time).
    bool IsFileChanged() const;
    // Lets the next commit replace such a file with the project as this object holds it.
    void AllowChangedFile() { m_overwriteChanged = true; }

    const typ_String& GetPath() const { return m_path; }
    std::int32_t GetMode() const { return m_mode; }
    // The open root storage, or null.
    storage_File* GetStorage() const { return m_pStorage.get(); }

private:
    class StreamScope;

    // Opens the file closed after a commit or revert, as OpenStorage does; while an existing file
    // waits to be replaced, opens a new empty one for writing instead and throws code 5 when that
    // fails.
    bool Reopen(std::int32_t mode);

    storage_Stream& Stream(std::int32_t code, const char* operation);
    void Put(const void* bytes, std::size_t size, const char* operation, bool log = true);
    void Get(void* buffer, std::size_t size, const char* operation, bool log = true);
    std::uint64_t Remaining() const;
    void PutLong(std::int32_t value, const char* operation);
    void PutShort(std::int16_t value, const char* operation);
    void PutString(const typ_String& value, const char* operation);
    void PutColor(std::uint32_t color, const char* operation);
    void PutColorTable(const std::vector<std::uint32_t>& colors, const char* operation);
    void PutULongList(const typ_ULongList& values, const char* operation);
    std::int32_t GetLong(const char* operation);
    std::int16_t GetShort(const char* operation);
    void GetString(typ_String& out, const char* operation);
    std::uint32_t GetColor(const char* operation);
    bool GetColorTable(std::vector<std::uint32_t>& out, const char* operation);
    void GetULongList(typ_ULongList& out, const char* operation);
    // Checks a count of items of itemSize bytes against the bytes left in the stream.
    void CheckCount(std::int64_t count, std::size_t itemSize, const char* operation);
    bool HoldsOtherObject(storage_Stream& stream, const typ_GUID& id);

    typ_String m_path;
    std::int32_t m_mode = kFltModeRead;
    std::unique_ptr<storage_File> m_pStorage;
    bool m_replacing = false;            // Create's new file is still to replace the file at m_path
    bool m_overwriteChanged = false;     // the next commit may replace a file changed on disk
    storage_Stream* m_pStream = nullptr; // owned by the WriteObject or ReadObject that opened it
    typ_String m_text; // WriteQuantity's copy of a string value, kept for its capacity
};
