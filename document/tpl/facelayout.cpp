/*
 * Reads and writes a document's canvas size, page setup and face grid, and moves, resizes, adds or
 * removes faces to match. The old values come from the first canvas and the settings object, and
 * the differences are then applied to the canvases of every owner that CanvasOwners finds. A grid
 * change runs in a fixed order: the layout kind is settled, the faces of a canvas are rebuilt, and
 * only then are they positioned. Scaling goes down from a face through its layers to the objects
 * on them. The getters leave a field as the caller set it when its property is absent.
 */
#include "document/tpl/facelayout.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "core/prs/accessors.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr std::int32_t kSettingsSubtype = 100;
constexpr std::int32_t kPrototypeHolderSubtype = 101;
// The kind for an owner without canvases; GetFaceLayoutKind gives the same number for a resource
// id outside its ranges.
constexpr std::int16_t kNoCanvasKind = 19;

// Takes a snapshot of the child handles, so callers may add or remove children while they walk the
// result. An object that does not resolve gives an empty list, which makes the loops over it do
// nothing.
prs_HandleList Children(const prs_ObjectProxy& parent) {
    prs_HandleList handles;
    const auto object = prs_Resolve(parent);
    if (!object)
        return handles;
    for (auto list = object->GetChildren(); !list.IsDone(); list.Next())
        handles.push_back(list.GetCurrent());
    return handles;
}

// The root's children that hold canvases: the settings object and the prototype holder.
prs_HandleList CanvasOwners(const doc_DocDocument& document) {
    prs_HandleList owners;
    for (const auto& child : Children(document.GetRootObject())) {
        std::int32_t subtype = 0;
        // A child without a subtype is skipped rather than compared with the default 0.
        if (prs_GetLongByProxy(child, pk_subtype, subtype) &&
            (subtype == kSettingsSubtype || subtype == kPrototypeHolderSubtype))
            owners.push_back(child);
    }
    return owners;
}

// Ends what BeginEditObject opened on the same object. With keepClean the object is marked as
// unchanged instead of changed, so the flag has to be passed down through every level of a layout
// pass.
void CloseEdit(doc_DocDocument& document, const prs_ObjectProxy& object, bool keepClean) {
    if (keepClean)
        document.UnDirtyObject(object);
    else
        document.DirtyObject(object);
}

// A product truncated toward zero and kept in the range of a long; NaN gives 0.
std::int32_t Trunc(double value) {
    if (std::isnan(value))
        return 0;
    // The limits are applied before the cast, because converting a double outside the range of the
    // integer type is undefined behaviour.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value > kMax ? kMax : value < kMin ? kMin : std::trunc(value));
}

// new / old, or 1 when old is 0 (a damaged file): the objects are then left as they are.
double Factor(double newValue, double oldValue) {
    return oldValue == 0 ? 1.0 : newValue / oldValue;
}

// Reads a long property, with 0 standing for a missing one; callers cannot tell the two apart.
std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return value;
}

// Picks the face whose values stand for its canvas. Asking for the second face of a canvas that
// has just one falls back to the first, and a canvas without faces gives an empty proxy, so
// callers resolve the result before using it.
prs_ObjectProxy ReferenceFace(const prs_HandleList& faces, bool secondFace) {
    if (faces.empty())
        return {};
    return secondFace && faces.size() > 1 ? faces[1] : faces[0];
}

// Writes the value when it differs from old; answers whether it did.
template <class T>
bool WriteChanged(const prs_ObjectProxy& object, std::string_view name, T value, T old) {
    // The comparison is with the old value the caller passes, not with what the object holds. In
    // the canvas and owner passes that value was read once, so a setting that did not change is
    // left alone on all of them.
    if (value == old)
        return false;
    // The width of T chooses the property type: 16-bit values are stored as shorts, others as
    // longs. Both arguments must have the same type for the template to be deduced.
    if constexpr (sizeof(T) == sizeof(std::int16_t))
        prs_SetShortByProxy(object, name, value);
    else
        prs_SetLongByProxy(object, name, value);
    return true;
}

// The six values of a canvas or face; a missing property leaves its field.
void ReadDimensions(const prs_ObjectProxy& object, tpl_CanvasDimensions& out) {
    prs_GetLongByProxy(object, pk_width, out.width);
    prs_GetLongByProxy(object, pk_height, out.height);
    prs_GetLongByProxy(object, pk_topmargin, out.topMargin);
    prs_GetLongByProxy(object, pk_bottommargin, out.bottomMargin);
    prs_GetLongByProxy(object, pk_leftmargin, out.leftMargin);
    prs_GetLongByProxy(object, pk_rightmargin, out.rightMargin);
}

} // namespace

// Answers true even without a canvas; out then keeps the values it came with.
bool tpl_Templates::GetCanvasDimensions(doc_DocDocument& document, tpl_CanvasDimensions& out) {
    const auto canvas = document.GetFirstCanvas();
    if (!prs_Resolve(canvas))
        return true;
    ReadDimensions(canvas, out);
    return true;
}

// Reads the page setup from the first face of the first canvas, not from the canvas itself.
// Without a face, out is unchanged and the answer is still true.
bool tpl_Templates::GetPageSetup(doc_DocDocument& document, tpl_CanvasDimensions& out) {
    const auto face = ReferenceFace(Children(document.GetFirstCanvas()), false);
    if (!prs_Resolve(face))
        return true;
    ReadDimensions(face, out);
    return true;
}

// Writes the setup to the first face of the first canvas alone; other faces and the canvas keep
// their values. Unlike the getter it answers false when there is no such face.
bool tpl_Templates::SetPageSetup(doc_DocDocument& document, const tpl_CanvasDimensions& setup) {
    const auto face = ReferenceFace(Children(document.GetFirstCanvas()), false);
    if (!prs_Resolve(face))
        return false;
    document.BeginEditObject(face);
    // A face that had no margins of its own gets them, so that the setup reads back as written.
    auto& properties = face.GetObject()->GetPropertyGroup();
    // Tries to set an existing property and adds a new one when that fails.
    const auto write = [&](std::string_view name, std::int32_t value) {
        if (!properties.SetQuantity(name, xtp_Quantity(value)))
            properties.AddProperty(xtp_Property(typ_String(name), xtp_Quantity(value)));
    };
    write(pk_width, setup.width);
    write(pk_height, setup.height);
    write(pk_topmargin, setup.topMargin);
    write(pk_bottommargin, setup.bottomMargin);
    write(pk_leftmargin, setup.leftMargin);
    write(pk_rightmargin, setup.rightMargin);
    document.DirtyObject(face);
    return true;
}

// Collects the grid and spacing from the settings object, the margins and size from the first
// canvas, and the face size from the chosen face of that canvas. Absent properties leave the
// defaults of layout, which SetFaceLayout relies on when it reads the old state.
bool tpl_Templates::GetLayoutInfo(doc_DocDocument& document, tpl_LayoutInfo& layout,
                                  bool secondFace) {
    const auto settings = document.GetSettingsObject();
    prs_GetBoolByProxy(settings, pk_regularfaces, layout.regularFaces);
    prs_GetShortByProxy(settings, pk_numfaceacross, layout.facesAcross);
    prs_GetShortByProxy(settings, pk_numfacedown, layout.facesDown);
    prs_GetShortByProxy(settings, pk_numpercanvas, layout.facesPerCanvas);
    prs_GetShortByProxy(settings, pk_horizontalfaceadjevery, layout.horizontalPeriod);
    prs_GetShortByProxy(settings, pk_verticalfaceadjevery, layout.verticalPeriod);
    prs_GetLongByProxy(settings, pk_verticalfacespace, layout.verticalPitch);
    prs_GetLongByProxy(settings, pk_horizontalfacespace, layout.horizontalPitch);
    prs_GetLongByProxy(settings, pk_horizontalfaceadj, layout.horizontalAdjustment);
    prs_GetLongByProxy(settings, pk_verticalfaceadj, layout.verticalAdjustment);
    GetCanvasDimensions(document, layout.canvas);
    if (const auto face = ReferenceFace(Children(document.GetFirstCanvas()), secondFace);
        prs_Resolve(face)) {
        prs_GetLongByProxy(face, pk_width, layout.faceWidth);
        prs_GetLongByProxy(face, pk_height, layout.faceHeight);
    }
    return true;
}

// Applies new canvas sizes and margins as differences, so faces keep their offsets from one
// another. dx and dy move every face; dw and dh resize the faces that keepFaces and firstFaceOnly
// let through.
bool tpl_Templates::SetCanvasDimensions(doc_DocDocument& document,
                                        const tpl_CanvasDimensions& dimensions, bool scale,
                                        bool firstFaceOnly, bool keepFaces, bool keepClean) {
    tpl_CanvasDimensions old;
    GetCanvasDimensions(document, old);
    std::int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    // A changed top or left margin moves the faces and takes the same amount off their size, so
    // the far edge stays put. A left margin going from 500 to 700 gives dx = 200 and dw = -200.
    if (dimensions.topMargin != old.topMargin) {
        dy = dimensions.topMargin - old.topMargin;
        dh = old.topMargin - dimensions.topMargin;
    }
    if (dimensions.leftMargin != old.leftMargin) {
        dx = dimensions.leftMargin - old.leftMargin;
        dw = old.leftMargin - dimensions.leftMargin;
    }
    // The far margins and the canvas size change only the extent, not the position. They add to
    // what the near margins gave, so opposite changes can cancel out to 0.
    dh += old.bottomMargin - dimensions.bottomMargin;
    dw += old.rightMargin - dimensions.rightMargin;
    dw += dimensions.width - old.width;
    dh += dimensions.height - old.height;

    // The factors compare the area inside the margins after and before. For a width of 10000 with
    // margins of 500 on both sides, the inner width is 9000; dw = -200 makes sx 8800 / 9000, about
    // 0.978.
    double sx = 1.0, sy = 1.0;
    if (scale) {
        const double innerWidth = double(old.width) - old.rightMargin - old.leftMargin;
        const double innerHeight = double(old.height) - old.topMargin - old.bottomMargin;
        sx = Factor(innerWidth + dw, innerWidth);
        sy = Factor(innerHeight + dh, innerHeight);
    }

    for (const auto& owner : CanvasOwners(document)) {
        for (const auto& canvas : Children(owner)) {
            document.BeginEditObject(canvas);
            WriteChanged(canvas, pk_width, dimensions.width, old.width);
            WriteChanged(canvas, pk_height, dimensions.height, old.height);
            WriteChanged(canvas, pk_topmargin, dimensions.topMargin, old.topMargin);
            WriteChanged(canvas, pk_bottommargin, dimensions.bottomMargin, old.bottomMargin);
            WriteChanged(canvas, pk_leftmargin, dimensions.leftMargin, old.leftMargin);
            WriteChanged(canvas, pk_rightmargin, dimensions.rightMargin, old.rightMargin);
            // Reset for each canvas, so firstFaceOnly means the first face of every canvas, not of
            // the document.
            bool first = true;
            for (const auto& face : Children(canvas)) {
                document.BeginEditObject(face);
                if (dx != 0)
                    prs_SetLongByProxy(face, pk_xpos, Long(face, pk_xpos) + dx);
                if (dy != 0)
                    prs_SetLongByProxy(face, pk_ypos, Long(face, pk_ypos) + dy);
                if (!keepFaces && (!firstFaceOnly || first)) {
                    if (dw != 0)
                        prs_SetLongByProxy(face, pk_width, Long(face, pk_width) + dw);
                    if (dh != 0)
                        prs_SetLongByProxy(face, pk_height, Long(face, pk_height) + dh);
                    // Contents are scaled only when all faces are resized; with firstFaceOnly the
                    // objects keep their size and place even if scale is set.
                    if (scale && !firstFaceOnly)
                        ScaleFaceContents(document, face, sx, sy, keepClean);
                }
                CloseEdit(document, face, keepClean);
                first = false;
            }
            CloseEdit(document, canvas, keepClean);
        }
    }
    return true;
}

// Scales the objects that sit directly on the face's layers; it does not go deeper into their
// children. The layers get no new size, but they are opened and closed like the objects they hold.
void tpl_Templates::ScaleFaceContents(doc_DocDocument& document, const prs_ObjectProxy& face,
                                      double sx, double sy, bool keepClean) {
    for (const auto& layer : Children(face)) {
        document.BeginEditObject(layer);
        for (const auto& object : Children(layer)) {
            document.BeginEditObject(object);
            ScaleSite(object, sx, sy);
            CloseEdit(document, object, keepClean);
        }
        CloseEdit(document, layer, keepClean);
    }
}

// Scales a site's stored box, which is the box before rotation. Results are truncated toward zero,
// so repeated scaling can lose a unit each time.
void tpl_Templates::ScaleSite(const prs_ObjectProxy& site, double sx, double sy) {
    std::int32_t x = Trunc(Long(site, pk_xpos) * sx);
    std::int32_t y = Trunc(Long(site, pk_ypos) * sy);
    std::int32_t width = Long(site, pk_width);
    std::int32_t height = Long(site, pk_height);
    float angle = 0;
    prs_GetFloatByProxy(site, pk_rotationangle, angle);
    if (angle == 0) {
        width = Trunc(width * sx);
        height = Trunc(height * sy);
    } else {
        // The centre of the scaled box is fixed first, with width and height still unscaled,
        // because the turned box is put back around it below.
        const std::int32_t cx = x + Trunc(width * sx) / 2;
        const std::int32_t cy = y + Trunc(height * sy) / 2;
        // The angle is stored in radians and is rounded here to whole degrees without its sign, so
        // -90 degrees counts as 90 and a tilt under half a degree as 0.
        const auto degrees = Trunc(std::fabs(angle * 180.0 / std::numbers::pi) + 0.5);
        if (degrees == 0 || degrees == 180 || degrees == 360) {
            width = Trunc(width * sx);
            height = Trunc(height * sy);
        } else {
            // On a site turned by a quarter the box width runs down the page, so the factors
            // change places; other slanted angles are handled the same way. With x = 100, y = 100,
            // width 400, height 200, sx = 2, sy = 1 and 90 degrees, the centre is (600, 200), the
            // box becomes 400 by 400 and its corner (400, 0).
            width = Trunc(width * sy);
            height = Trunc(height * sx);
        }
        x = cx - width / 2;
        y = cy - height / 2;
    }
    prs_SetLongByProxy(site, pk_xpos, x);
    prs_SetLongByProxy(site, pk_ypos, y);
    prs_SetLongByProxy(site, pk_width, width);
    prs_SetLongByProxy(site, pk_height, height);
}

// Derives the layout kind from the resource id of the reference face on the owner's first canvas.
// PositionFaces uses the kind to choose the side that mirrored canvases start from and whether
// faces are placed in pairs.
std::int16_t tpl_Templates::GetFaceLayoutKind(const prs_ObjectProxy& owner, bool secondFace) {
    const auto canvases = Children(owner);
    if (canvases.empty())
        return kNoCanvasKind;
    const auto face = ReferenceFace(Children(canvases.front()), secondFace);
    const std::int32_t id = prs_Resolve(face) ? Long(face, pk_resourceid) : 0;
    // More than one face of all canvases with the family's first resource id: a paired layout.
    const auto paired = [&](std::int32_t familyId) {
        int count = 0;
        for (const auto& canvas : canvases)
            for (const auto& each : Children(canvas))
                if (Long(each, pk_resourceid) == familyId)
                    ++count;
        return count > 1;
    };
    // Also reached when the canvas has no face or the face has no resource id.
    if (id == 0)
        return 0;
    // Ids 1 to 20 form four families of five, and a paired family gets its kind raised by 4. Id 7
    // gives family 1, whose first id is 6: if two or more faces carry id 6 the kind is 6,
    // otherwise 2.
    if (id >= 1 && id <= 20) {
        const std::int16_t family = static_cast<std::int16_t>((id - 1) / 5); // 0 to 3
        return static_cast<std::int16_t>(paired(family * 5 + 1) ? family + 5 : family + 1);
    }
    if (id >= 21 && id <= 25)
        return 9;
    if (id >= 26 && id <= 30)
        return 10;
    if (id >= 31 && id <= 37)
        return 11;
    if (id >= 38 && id <= 44)
        return 12;
    if (id == 45 || id == 46)
        return 13;
    if (id == 47 || id == 48)
        return 14;
    // Ids 49 to 52 map one to one onto kinds 15 to 18.
    if (id >= 49 && id <= 52)
        return static_cast<std::int16_t>(id - 49 + 15);
    return 19;
}

// Brings the canvases of all owners to the given grid, spacing and face size. A changed grid
// rebuilds the faces; otherwise a changed size resizes them, and only this second path scales
// their contents. Positions are then set anew, except after a pure size change.
bool tpl_Templates::SetFaceLayout(doc_DocDocument& document, const tpl_LayoutInfo& layout,
                                  bool scale, bool secondFace, bool keepClean) {
    // A grid without a face across or down would delete every face; refused, changing nothing.
    if (layout.facesAcross < 1 || layout.facesDown < 1)
        return false;
    tpl_LayoutInfo old;
    GetLayoutInfo(document, old, false);
    const bool gridChanged =
        layout.facesAcross != old.facesAcross || layout.facesDown != old.facesDown;
    const bool sizeChanged =
        layout.faceWidth != old.faceWidth || layout.faceHeight != old.faceHeight;
    const double sx = scale ? Factor(layout.faceWidth, old.faceWidth) : 1.0;
    const double sy = scale ? Factor(layout.faceHeight, old.faceHeight) : 1.0;

    for (const auto& owner : CanvasOwners(document)) {
        document.BeginEditObject(owner);
        bool changed = false;
        changed |=
            WriteChanged(owner, pk_verticalfacespace, layout.verticalPitch, old.verticalPitch);
        changed |= WriteChanged(owner, pk_horizontalfacespace, layout.horizontalPitch,
                                old.horizontalPitch);
        changed |= WriteChanged(owner, pk_horizontalfaceadj, layout.horizontalAdjustment,
                                old.horizontalAdjustment);
        changed |= WriteChanged(owner, pk_verticalfaceadj, layout.verticalAdjustment,
                                old.verticalAdjustment);
        changed |= WriteChanged(owner, pk_horizontalfaceadjevery, layout.horizontalPeriod,
                                old.horizontalPeriod);
        changed |=
            WriteChanged(owner, pk_verticalfaceadjevery, layout.verticalPeriod, old.verticalPeriod);
        if (!layout.regularFaces)
            prs_SetShortByProxy(owner, pk_numpercanvas, layout.facesPerCanvas);
        // Remembers whether a spacing value was written, before the canvas loop sets changed as
        // well. It decides below whether resized faces must also be placed again.
        const bool ownerWritten = changed;

        // Taken before the loop, since rebuilding changes the face count the kind depends on. A
        // lone face with id 1 gives kind 1; after growing to four copies of it, the same call
        // would answer 5.
        const auto kind = GetFaceLayoutKind(owner, secondFace);
        bool doubleSided = false;
        prs_GetBoolByProxy(owner, pk_isdoublesided, doubleSided);
        std::int16_t index = 0;
        for (const auto& canvas : Children(owner)) {
            document.BeginEditObject(canvas);
            if (gridChanged) {
                RebuildFaces(document, owner, canvas, layout, secondFace, index);
                changed = true;
            } else if (sizeChanged) {
                auto faces = Children(canvas);
                // With secondFace the first face of the canvas is passed over and keeps its size.
                for (std::size_t i = secondFace ? 1 : 0; i < faces.size(); ++i) {
                    document.BeginEditObject(faces[i]);
                    WriteChanged(faces[i], pk_width, layout.faceWidth, Long(faces[i], pk_width));
                    WriteChanged(faces[i], pk_height, layout.faceHeight, Long(faces[i], pk_height));
                    if (scale)
                        ScaleFaceContents(document, faces[i], sx, sy, keepClean);
                    CloseEdit(document, faces[i], keepClean);
                }
                // Same grid and same spacing: the faces keep their positions, but index must still
                // advance so that the next canvas gets the right side.
                if (!ownerWritten) {
                    CloseEdit(document, canvas, keepClean);
                    ++index;
                    continue;
                }
            }
            // Index counts the canvases within one owner from 0, so the second, fourth and so on
            // are the mirrored ones.
            const bool mirrored = doubleSided && index % 2 == 1;
            PositionFaces(canvas, layout, secondFace, mirrored, kind);
            CloseEdit(document, canvas, keepClean);
            ++index;
        }
        CloseEdit(document, owner, keepClean);
    }
    return true;
}

// Makes the number of faces on the canvas fit the grid by adding or removing at the end of the
// list, which keeps the existing front faces and their contents. New faces start with the
// reference face's properties, so their positions are right only once PositionFaces has run.
void tpl_Templates::RebuildFaces(doc_DocDocument& document, const prs_ObjectProxy& owner,
                                 const prs_ObjectProxy& canvas, const tpl_LayoutInfo& layout,
                                 bool secondFace, std::int16_t canvasIndex) {
    const auto reference = ReferenceFace(Children(canvas), secondFace);
    xtp_PropertyGroup properties;
    prs_ObjectProxy reserved;
    if (const auto resolved = prs_Resolve(reference)) {
        // Copied by value before any face is added or removed, because the reference face itself
        // may be among those deleted below.
        properties = resolved->GetPropertyGroup();
        reserved = doc_GetReservedFirstChild(reference);
    }
    typ_String traversal;
    xtp_GetStringProperty(owner, pk_doctraversal, traversal);

    // Negative counts are raised to 0 before the conversion, as they would otherwise become huge
    // unsigned numbers.
    const std::size_t target = std::size_t(std::max<std::int16_t>(layout.facesAcross, 0)) *
                               std::size_t(std::max<std::int16_t>(layout.facesDown, 0));
    // With secondFace the first face stands outside the grid: 2 across and 3 down then need 7
    // faces instead of 6.
    const std::size_t skipped = secondFace ? 1 : 0;
    if (!layout.regularFaces)
        prs_SetShortByProxy(owner, pk_numpercanvas, static_cast<std::int16_t>(target));
    prs_SetShortByProxy(owner, pk_numfaceacross, layout.facesAcross);
    prs_SetShortByProxy(owner, pk_numfacedown, layout.facesDown);

    auto faces = Children(canvas);
    while (faces.size() < target + skipped) {
        const auto face = AddFace(document, canvas, nullptr);
        if (prs_Resolve(reference))
            face.GetObject()->GetPropertyGroup() = properties;
        // The reserved first child is copied for each new face, so faces do not share one object.
        if (prs_Resolve(reserved)) {
            document.BeginEditObject(face);
            const auto copy = document.CopyObject(reserved);
            if (const auto resolved = prs_Resolve(copy))
                face.GetObject()->AddChild(*resolved);
            document.DirtyObject(face);
        }
        faces.push_back(face);
    }
    while (faces.size() > target + skipped) {
        auto last = faces.back();
        faces.pop_back();
        // Detached from the canvas before it is deleted, so the canvas no longer lists a deleted
        // child.
        canvas.GetObject()->RemoveChild(last);
        document.DeleteObject(last);
    }
    // Numbers are renewed only for owners whose traversal goes by travid, and not when the first
    // face is kept apart from the grid.
    if (!secondFace && typ_EqualsGUIDText(traversal, guid_TraversalFacesByTravId))
        NumberFaces(faces, canvasIndex, layout.facesAcross, layout.facesDown);
}

void tpl_Templates::SetFaceNumbers(const prs_ObjectProxy& face, std::int32_t resourceId,
                                   std::int32_t travId) {
    prs_SetLongByProxy(face, pk_resourceid, resourceId);
    prs_SetLongByProxy(face, pk_travid, travId);
}

// Renumbers the faces for resource ids 45 to 48 and leaves others alone. The id of the first face
// is given to all of them along with their new numbers.
void tpl_Templates::NumberFaces(const prs_HandleList& faces, std::int16_t canvasIndex,
                                std::int16_t across, std::int16_t down) {
    if (faces.empty())
        return;
    const std::int32_t resourceId = Long(faces.front(), pk_resourceid);
    if (resourceId < 45 || resourceId > 48)
        return;
    std::size_t next = 0;
    if (canvasIndex == 1) {
        for (std::int32_t row = 1; row <= down; ++row) {
            // The canvas at index 1 gets even numbers that fall along each row: with 2 across and
            // 2 down they are 4, 2 and then 8, 6.
            std::int32_t number = 2 * across * row;
            for (std::int32_t column = 0; column < across && next < faces.size(); ++column) {
                SetFaceNumbers(faces[next++], resourceId, number);
                number -= 2;
            }
        }
        return;
    }
    // Other canvases get the odd numbers in list order: 1, 3, 5, 7 for four faces.
    for (std::int32_t number = 1; next < faces.size(); number += 2)
        SetFaceNumbers(faces[next++], resourceId, number);
}

// Lays the faces out in list order, starting from the left and top margins or, on a mirrored
// canvas, from the right or bottom as the kind demands. The grid is cut into blocks so that the
// two faces of a pair follow each other in the list and lie side by side or one above the other.
void tpl_Templates::PositionFaces(const prs_ObjectProxy& canvas, const tpl_LayoutInfo& layout,
                                  bool secondFace, bool mirrored, std::int16_t kind) {
    auto faces = Children(canvas);
    std::size_t next = secondFace ? 1 : 0;

    const std::int32_t canvasWidth = Long(canvas, pk_width);
    const std::int32_t canvasHeight = Long(canvas, pk_height);
    bool fromRight = false;
    bool fromBottom = false;
    if (mirrored && !secondFace) {
        if (kind <= 2 || (kind >= 11 && kind <= 18))
            fromRight = true;
        else if (kind == 10)
            fromBottom = true;
        else if (kind == 5 || kind == 6)
            (canvasHeight >= canvasWidth ? fromRight : fromBottom) = true;
    }
    // Positions name a face's left edge, so starting from the right also subtracts the face width:
    // 12000 - 5000 - 500 puts the first face at 6500.
    const std::int32_t x0 = fromRight
                                ? canvasWidth - layout.faceWidth - Long(canvas, pk_rightmargin)
                                : Long(canvas, pk_leftmargin);
    const std::int32_t y0 = fromBottom
                                ? canvasHeight - layout.faceHeight - Long(canvas, pk_bottommargin)
                                : Long(canvas, pk_topmargin);

    std::int16_t columns = layout.facesAcross;
    std::int16_t rows = layout.facesDown;
    // Kind 5 uses blocks of two faces side by side, kind 6 blocks of two stacked faces. Other
    // kinds keep the whole grid as a single block.
    if (kind == 5) {
        columns = 2;
        rows = 1;
    } else if (kind == 6) {
        columns = 1;
        rows = 2;
    }
    // A layout without faces across or down (a damaged file) has nothing to place.
    if (columns <= 0 || rows <= 0)
        return;
    const int blocksAcross = layout.facesAcross / columns;
    const int blocksDown = layout.facesDown / rows;
    const int xSign = fromRight ? -1 : 1;
    const int ySign = fromBottom ? -1 : 1;

    std::int32_t x = x0;
    std::int32_t y = y0;
    for (int blockRow = 0; blockRow < blocksDown; ++blockRow) {
        for (int block = 0; block < blocksAcross; ++block) {
            // The block takes x and y by value and next by reference: the faces used up carry over
            // to the next block, while the position is advanced here.
            PlaceFaceBlock(faces, next, layout, fromRight, fromBottom, x, y, rows, columns);
            // With 4 faces across in pairs, a pitch of 1000, a period of 2 and an adjustment of
            // 100, the second block starts 100 + 2000 = 2100 from the first.
            if (layout.horizontalPeriod == columns)
                x += xSign * (columns - 1) * layout.horizontalAdjustment;
            x += xSign * columns * layout.horizontalPitch;
        }
        x = x0;
        y += ySign * rows * layout.verticalPitch;
        if (layout.verticalPeriod == rows)
            y += ySign * (rows - 1) * layout.verticalAdjustment;
    }
}

// Places up to rows times columns faces, setting their size as well as their position, which is
// how rebuilt faces get the new size. With a negative sign the steps run leftward or upward.
void tpl_Templates::PlaceFaceBlock(const prs_HandleList& faces, std::size_t& next,
                                   const tpl_LayoutInfo& layout, bool fromRight, bool fromBottom,
                                   std::int32_t x, std::int32_t y, std::int16_t rows,
                                   std::int16_t columns) {
    const int xSign = fromRight ? -1 : 1;
    const int ySign = fromBottom ? -1 : 1;
    const std::int32_t blockX = x;
    int faceCounter = 1;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Too few faces end the block early; next then stays at the end, so later blocks
            // return at once too.
            if (next >= faces.size())
                return;
            const auto& face = faces[next++];
            prs_SetLongByProxy(face, pk_xpos, x);
            prs_SetLongByProxy(face, pk_ypos, y);
            prs_SetLongByProxy(face, pk_width, layout.faceWidth);
            prs_SetLongByProxy(face, pk_height, layout.faceHeight);
            // faceCounter runs on through the rows of the block instead of restarting, and a
            // period of 0 turns the adjustment off, which also avoids a division by zero.
            if (layout.horizontalPeriod != 0 && faceCounter % layout.horizontalPeriod == 0)
                x += xSign * layout.horizontalAdjustment;
            x += xSign * layout.horizontalPitch;
            ++faceCounter;
        }
        x = blockX;
        y += ySign * layout.verticalPitch;
        // The extra space comes after every verticalPeriod rows: with a pitch of 1000, a period of
        // 2 and an adjustment of 50, rows start at 0, 1000, 2050 and 3050.
        if (layout.verticalPeriod != 0 && row % layout.verticalPeriod == 0)
            y += ySign * layout.verticalAdjustment;
    }
}
