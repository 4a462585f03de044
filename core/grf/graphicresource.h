// The graphic resource types of the typed resource files: graphic objects, grobs, JPEG and PNG
// pictures. The content repository reads their data.
#pragma once

#include <memory>

#include "core/mrf/resource.h"

// Type GUID texts, the keys of the type tables.
typ_String rep_GetGraphicResourceTypeId();
typ_String grf_GrobResourceTypeGuid();
typ_String grf_JpegResourceTypeGuid();
typ_String grf_PngResourceTypeGuid();

// Registers the four classes with the registry of typed resource files; repeating it changes
// nothing.
void grf_RegisterResourceTypes();

// Adds Width and Height (shorts, from record offsets 24 and 26).
class grf_GraphicObject : public mrf_Resource {
public:
    grf_GraphicObject();
    std::unique_ptr<per_Persistent> CreateNew() const override;
};

class grf_GraphicObjectPeer : public mrf_ResourcePeer {
public:
    bool Read(per_Persistent& object) override;
    std::unique_ptr<mrf_PersistentPeer> CreateNew() const override;
    typ_String GetResourceClassID() const { return rep_GetGraphicResourceTypeId(); }
};

// Adds Name (text from record offset 24). Grob tables stand in any order.
class grf_Grob : public mrf_Resource {
public:
    grf_Grob();
    std::unique_ptr<per_Persistent> CreateNew() const override;
    bool IsSorted() const override { return false; }
};

class grf_GrobPeer : public mrf_ResourcePeer {
public:
    bool Read(per_Persistent& object) override;
    std::unique_ptr<mrf_PersistentPeer> CreateNew() const override;
    typ_String GetResourceClassID() const { return grf_GrobResourceTypeGuid(); }
};

class grf_Jpeg : public mrf_Resource {
public:
    grf_Jpeg();
    std::unique_ptr<per_Persistent> CreateNew() const override;
};

class grf_Png : public mrf_Resource {
public:
    grf_Png();
    std::unique_ptr<per_Persistent> CreateNew() const override;
};
