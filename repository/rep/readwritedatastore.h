// The user's own, writable graphics catalogue, kept in the catalogue database.
#pragma once

#include <memory>

#include "platform/db/database.h"
#include "repository/rep/datastore.h"
#include "repository/rep/repository.h"

class rep_IndexObject;

// Answers the graphics queries from the catalogue database; every read runs a stored query with
// bound parameters. Owned by its broker server.
class rep_ReadWriteGraphicDatastore : public rep_Datastore {
public:
    rep_ReadWriteGraphicDatastore(typ_String name, typ_String connection);
    ~rep_ReadWriteGraphicDatastore() override;

    // Opens the database read-write and marks it valid in the path table. On failure marks it
    // invalid and throws code 6; a file of another schema version is left untouched.
    bool Open(const typ_String& connection) override;
    using rep_Datastore::ReadObject;
    // Code 2 when the catalogue is not usable, 7 on an internal error.
    bool ReadObject(std::string_view guidText, prs_PersistentObject& object) override;
    bool IsOpen() const override { return true; }
    bool IsDatastoreOpen() override { return m_db != nullptr; }
    // Code 2 when the catalogue is not usable, 5 when a stored query fails; an unknown query
    // adds nothing.
    void ExecuteQuery(std::string_view name, const rep_QueryParameters* parameters,
                      rep_ObjectSet& result) override;
    void VerifyConnection() override;
    // Writes an index entry's names and copyright; false for any other object. Code 2 when the
    // catalogue is not open, 5 when the update fails.
    bool UpdateObject(prs_PersistentObject& object) override;
    // Deletes the graphic and counts the change towards the next compaction ("DefragCount",
    // only where it exists). Code 2 when the catalogue is not open, 5 when the delete fails.
    bool DeleteObject(const typ_GUID& id) override;
    // Adds an imported graphic: a file name stored already gives the entry that row's GUID and
    // writes nothing; a new one is appended. The entry then belongs to the imported-graphics
    // category and "HasData" is set. Code 2 when the catalogue is not open, 5 when the row is
    // refused (nothing is assigned then) or a query fails.
    std::int16_t SaveObject(rep_IndexObject& entry) override;

    // Assigns the category or keyword name to the graphic unless it is assigned already; a name
    // known as the other kind is assigned as that kind. Always false. These three raise code 2
    // when the catalogue is not open and code 5 on a failed query.
    bool AssociateCategoryToGraphic(const typ_String& graphic, const typ_String& name,
                                    bool isCategory);
    bool RemoveCategoriesForObject(const typ_String& graphic, bool isCategory);
    // Removes the keywords no graphic uses.
    bool CleanupKeywords();
    // Finds the name here, then in every enabled catalogue, and inserts it here unless a
    // category is asked for a name known elsewhere as a keyword, or the search failed. id
    // receives the name's GUID (a fresh one for a new name).
    rep_Repository::eCreateCategoryResult CreateCategory(const typ_String& name, typ_GUID& id,
                                                         bool isCategory = true);
    bool DeleteCategory(const typ_String& name);
    // Renames only when no catalogue knows the new name (eNewName); otherwise changes nothing.
    rep_Repository::eCreateCategoryResult RenameCategory(const typ_String& oldName,
                                                         const typ_String& newName);

    bool HasData() const { return m_hasData; }
    typ_GUID GetImportedCategory() const { return m_importedCategory; }

private:
    bool ReadIndexEntry(std::string_view guidText, rep_IndexObject& object);
    bool ReadNamed(std::string_view guidText, prs_PersistentObject& object);
    void SetList(const rep_QueryParameters* parameters, bool isCategory);
    void RunQuery(std::string_view name, const typ_String& first, const typ_String& second,
                  std::size_t count, rep_ObjectSet& result);

    std::unique_ptr<db_Database> m_db;
    bool m_hasData = false;
    typ_GUID m_importedCategory; // of the category named like the imported-graphics text
};
