// The content repository's catalogue classes as the document model makes them: catalogue
// entries, index entries and universes. Beyond their construction and default properties they
// belong to the repository, whose classes fulfil these and install their makers with the document
// model's object resource (mre_SetClassMaker) when the repository starts.
#pragma once

#include "core/prs/persistentobject.h"

// A catalogue entry: a category, keyword, quote or author (six types).
class rep_KeywordObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_KeywordObject() override = default;

protected:
    rep_KeywordObject(const rep_KeywordObject& other) = default;
};

// A catalogue index entry (type 8cdb4958-4772-11d2-a9e0-00104b369074).
class rep_IndexObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_IndexObject() override = default;

protected:
    rep_IndexObject(const rep_IndexObject& other) = default;
};

// A content universe (type 8cdb495b-4772-11d2-a9e0-00104b369074).
class rep_UniverseObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_UniverseObject() override = default;

protected:
    rep_UniverseObject(const rep_UniverseObject& other) = default;
};
